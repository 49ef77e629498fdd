// The touch controller on the player's first stroke of a Quick Play board: what one finger does
// where it lands, the striker's drag along the baseline, the view's orbit and tilt, the pinch zoom.

#include <gtest/gtest.h>

#include "aiming_fixture.hpp"
#include "platform/core/transform.hpp"

namespace {

using controls_test::AimingGame;
using controls_test::AngleStep;
using platform::Object;

enum class Where { kStriker, kPuck, kBoard };

struct GestureCase {
  const char* name;
  Where where;
  glm::vec2 delta;            // pixels, y upward
  float strikerShift = 0.0f;  // world units along x
  float orbit = 0.0f;         // degrees about the vertical
  float rackTurn = 0.0f;      // degrees about the vertical
  float tilt = 0.0f;          // degrees of pitch
  bool isBreak = true;
  const char* turn = match::kPlayerTurn;
};

void PrintTo(const GestureCase& c, std::ostream* os) {
  *os << c.name;
}

class OneFinger : public AimingGame, public ::testing::WithParamInterface<GestureCase> {};

// TouchSensitivity 1.5 gives k = 0.75: a striker step is 0.75 × dx / 100, an orbit or tilt step
// 2 × 0.75 × pixels / 50 degrees, a rack turn 0.75 × dx / 10 degrees.
TEST_P(OneFinger, DoesWhatItsLandingPlaceSays) {
  const GestureCase& c = GetParam();
  manager->isBreak = c.isBreak;
  manager->turn = c.turn;
  const glm::vec2 at = c.where == Where::kStriker ? StrikerOnScreen()
                       : c.where == Where::kPuck  ? PuckOnScreen()
                                                  : BoardOnScreen();
  const float x0 = StrikerX();
  const glm::vec3 view0 = Camera().GetTransform().EulerAngles();
  const float rack0 = manager->allPucks->GetTransform().EulerAngles().y;
  Stroke(at, c.delta, [&] {
    EXPECT_NEAR(StrikerX() - x0, c.strikerShift, 1e-4f);
    const glm::vec3 view = Camera().GetTransform().EulerAngles();
    EXPECT_NEAR(AngleStep(view0.y, view.y), c.orbit, 1e-3f);
    EXPECT_NEAR(AngleStep(view0.x, view.x), c.tilt, 1e-3f);
    EXPECT_NEAR(AngleStep(rack0, manager->allPucks->GetTransform().EulerAngles().y), c.rackTurn, 1e-3f);
    // One gesture kind per landing.
    EXPECT_EQ(int{manager->strikerTouched} + int{manager->pucksTouched} + int{manager->moveCamera}, 1);
  });
  EXPECT_FALSE(manager->strikerTouched || manager->pucksTouched || manager->moveCamera);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneFinger,
    ::testing::Values(GestureCase{"StrikerDrag40", Where::kStriker, {40, 0}, 0.3f},
                      GestureCase{"StrikerDragLeft40", Where::kStriker, {-40, 0}, -0.3f},
                      GestureCase{"StrikerDragCappedAt100Pixels", Where::kStriker, {400, 0}, 0.75f},
                      GestureCase{"StrikerDragUpAndDownOnly", Where::kStriker, {0, 40}, 0.0f},
                      GestureCase{"OrbitElsewhere", Where::kBoard, {40, 0}, 0, 1.2f},
                      GestureCase{"OrbitCappedAt300Pixels", Where::kBoard, {-600, 0}, 0, -9.0f},
                      GestureCase{"RackTurnBeforeTheBreak", Where::kPuck, {40, 0}, 0, 0, 3.0f},
                      GestureCase{
                          "PuckAfterTheBreakTurnsTheView", Where::kPuck, {40, 0}, 0, 1.2f, 0, 0, false},
                      GestureCase{"PuckOnTheOpponentsTurnTurnsTheView",
                                  Where::kPuck,
                                  {40, 0},
                                  0,
                                  1.2f,
                                  0,
                                  0,
                                  true,
                                  match::kBotTurn},
                      // Orbiting needs 1.2 |dx| > |dy|: 12 is not greater than 12, 11.9 is less.
                      GestureCase{"SteepStrokeTiltsUp", Where::kBoard, {10, 12}, 0, 0, 0, -0.36f},
                      GestureCase{"JustSidewaysEnoughOrbits", Where::kBoard, {10, 11.9f}, 0, 0.3f},
                      GestureCase{"DownStrokeTiltsDown", Where::kBoard, {0, -40}, 0, 0, 0, 1.2f},
                      GestureCase{"TiltCappedAt300Pixels", Where::kBoard, {0, -900}, 0, 0, 0, 9.0f}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AimingGame, AStrikerDragCarriesItsFollowersAndHidesTheAimLineUntilLifted) {
  const auto at = [](const platform::Ref<Object>& ref) { return ref->GetTransform().Position(); };
  const glm::vec3 region = at(manager->playerRegion), follow = at(manager->followStriker),
                  tilt = at(manager->verticalMovement), home = at(manager->dummyCamera),
                  rest = at(manager->verticalMovement2), anchor = at(manager->zoomController);
  ASSERT_TRUE(manager->strikerDir->ActiveSelf());
  Stroke(StrikerOnScreen(), {40, 0}, [&] {
    EXPECT_FALSE(manager->strikerDir->ActiveSelf());
    EXPECT_TRUE(manager->isFollowingStriker);
    const glm::vec3 shift{0.3f, 0.0f, 0.0f};
    for (auto [moved, expected] : {std::pair{at(manager->playerRegion), region + shift},
                                   {at(manager->followStriker), follow + shift},
                                   {at(manager->verticalMovement), tilt + shift},
                                   {at(manager->dummyCamera), home},
                                   {at(manager->verticalMovement2), rest},
                                   {at(manager->zoomController), anchor}}) {
      EXPECT_NEAR(glm::distance(moved, expected), 0.0f, 1e-5f);
    }
  });
  EXPECT_TRUE(manager->strikerDir->ActiveSelf());
}

TEST_F(AimingGame, TheAimLineStaysHiddenAfterADragOnTheOpponentsTurn) {
  Stroke(StrikerOnScreen(), {40, 0}, [&] { manager->turn = match::kBotTurn; });
  EXPECT_FALSE(manager->strikerTouched);
  EXPECT_FALSE(manager->strikerDir->ActiveSelf());
}

TEST_F(AimingGame, TheSensitivityIsReadAfreshOnEveryMove) {
  touches->Press(0, StrikerOnScreen());
  Frame();
  float x = StrikerX();
  for (const auto& [sensitivity, shift] : {std::pair{1.5f, 0.3f}, {3.0f, 0.6f}, {0.5f, 0.1f}}) {
    ASSERT_TRUE(record::SetPref(*setup.services->prefs, record::kTouchSensitivity, sensitivity));
    touches->Move(0, {40, 0});
    Frame();
    EXPECT_NEAR(StrikerX() - x, shift, 1e-4f) << sensitivity;
    x = StrikerX();
  }
}

TEST_F(AimingGame, ACameraFacingTheFarSideMirrorsTheDrag) {
  Camera().GetTransform().RotateAround(Striker().GetTransform().Position(), {0, 1, 0}, 180.0f);
  const float x0 = StrikerX();
  // Land on the striker as the turned camera sees it.
  Stroke(StrikerOnScreen(), {40, 0}, [&] { EXPECT_NEAR(StrikerX() - x0, -0.3f, 1e-4f); });
}

// ---- The baseline's ends and the pucks on it ---------------------------------------------------

struct EndCase {
  const char* name;
  int end;     // the end pushed toward: 0 smaller x, 1 larger x
  float from;  // start, as a distance from that end inward (world units)
  float dx;    // pixels
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class TowardAnEnd : public AimingGame, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TowardAnEnd, ADragPastAnEndStopsExactlyOnIt) {
  const EndCase& c = GetParam();
  const float end = BaselineEnd(c.end);
  PutStrikerAt(c.end == 1 ? end - c.from : end + c.from);
  Frame();
  const float away = CameraAwayFromFollower();
  Stroke(StrikerOnScreen(), {c.dx, 0}, [&] {
    EXPECT_EQ(StrikerX(), end);
    // The glide still starts, even when the striker did not move.
    EXPECT_LT(CameraToFollower(), away - 0.01f);
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, TowardAnEnd,
                         ::testing::Values(EndCase{"Right", 1, 0.1f, 40}, EndCase{"Left", 0, 0.1f, -40},
                                           EndCase{"AlreadyOnTheRightEnd", 1, 0.0f, 40},
                                           EndCase{"AlreadyOnTheLeftEnd", 0, 0.0f, -100}),
                         [](const auto& param) { return std::string(param.param.name); });

class PuckOnTheBaseline : public AimingGame {
 protected:
  /// Half the x size of a collider's bounds.
  static float Radius(const Object& object) {
    return object.GetComponentInChildren<platform::Collider>()->Bounds().Size().x * 0.5f;
  }
  /// Where a drag of f (world units) from x0 ends with a puck at puckX in the way: pushed on in
  /// steps of 0.01 until the striker's sphere no longer reaches the puck.
  float SteppedPast(float x0, float f, float puckX) {
    const float reach = Radius(Striker()) + Radius(*manager->allPucks->FindDescendant("WhitePuck1"));
    while (std::abs(x0 + f - puckX) < reach)
      f += f > 0 ? 0.01f : -0.01f;
    return x0 + f;
  }
};

TEST_F(PuckOnTheBaseline, TheStrikerStepsOverItInHundredthsInTheDragsDirection) {
  for (const float side : {1.0f, -1.0f}) {
    PutStrikerAt(0.0f);
    // 0.595 away: the drag of 0.3 lands on it, and 0.97 is the first hundredth clear of it.
    PutPuckOnBaseline("WhitePuck1", 0.595f * side);
    Frame();
    const float expected = SteppedPast(StrikerX(), 0.3f * side, 0.595f * side);
    ASSERT_NEAR(std::abs(expected), 0.97f, 1e-4f);
    Stroke(StrikerOnScreen(), {40 * side, 0}, [&] { EXPECT_NEAR(StrikerX(), expected, 1e-5f) << side; });
  }
}

TEST_F(PuckOnTheBaseline, TheStrikerStaysWhenSteppingOverItWouldPassTheEnd) {
  const float end = BaselineEnd(1);
  PutStrikerAt(end - 0.5f);
  PutPuckOnBaseline("WhitePuck1", end - 0.1f);
  Frame();
  const float x0 = StrikerX();
  const float away = CameraAwayFromFollower();
  Stroke(StrikerOnScreen(), {40, 0}, [&] {
    EXPECT_EQ(StrikerX(), x0);
    EXPECT_LT(CameraToFollower(), away - 0.01f);
  });
}

// ---- The view --------------------------------------------------------------------------------

TEST_F(AimingGame, AnOrbitTurnsTheViewAboutTheStrikerAndTheRestingPoseAboutHome) {
  Stroke(StrikerOnScreen(), {100, 0});  // the striker off its spot: the two pivots differ
  for (int i = 0; i < 120 && manager->isFollowingStriker; ++i)
    Frame();
  const glm::vec3 striker = Striker().GetTransform().Position();
  const glm::vec3 home{0.0f, 2.696f, manager->orgPlayerRegion.z};
  ASSERT_GT(glm::distance(striker, home), 0.5f);
  struct Turned {
    Object* object;
    glm::vec3 pivot;
    glm::vec3 position;
    float yaw;
  };
  std::vector<Turned> turned;
  for (auto [object, pivot] : {std::pair{&Camera(), striker},
                               {manager->followStriker.Get(), striker},
                               {manager->verticalMovement.Get(), striker},
                               {manager->dummyCamera.Get(), home},
                               {manager->verticalMovement2.Get(), home},
                               {manager->zoomController.Get(), home}}) {
    turned.push_back(
        {object, pivot, object->GetTransform().Position(), object->GetTransform().EulerAngles().y});
  }
  Stroke(BoardOnScreen(), {40, 0});
  const glm::quat turn = platform::AngleAxis(1.2f, {0, 1, 0});
  for (const Turned& t : turned) {
    const glm::vec3 expected = t.pivot + turn * (t.position - t.pivot);
    EXPECT_NEAR(glm::distance(t.object->GetTransform().Position(), expected), 0.0f, 1e-4f)
        << t.object->Name();
    EXPECT_NEAR(AngleStep(t.yaw, t.object->GetTransform().EulerAngles().y), 1.2f, 1e-3f) << t.object->Name();
  }
}

TEST_F(AimingGame, ATiltTurnsTheViewAboutAPointSevenUnitsAheadOfTheTiltReference) {
  const glm::vec3 m = manager->verticalMovement->GetTransform().Position();
  const glm::vec3 g = manager->verticalMovement->GetTransform().Forward();
  const glm::vec3 pivot{m.x + 7 * g.x, 2.6f, m.z + 7 * g.z};
  const glm::vec3 axis = Camera().GetTransform().Right();
  std::vector<std::pair<Object*, glm::vec3>> before;
  for (Object* object :
       {&Camera(), manager->dummyCamera.Get(), manager->zoomController.Get(), manager->followStriker.Get(),
        manager->verticalMovement.Get(), manager->verticalMovement2.Get()}) {
    before.emplace_back(object, object->GetTransform().Position());
  }
  Stroke(BoardOnScreen(), {0, -40});  // down: tilts down by 1.2 degrees
  const glm::quat turn = platform::AngleAxis(1.2f, axis);
  for (size_t i = 0; i < before.size(); ++i) {
    auto [object, p] = before[i];
    // The two tilt references do not tilt.
    const glm::vec3 expected = i < 4 ? pivot + turn * (p - pivot) : p;
    EXPECT_NEAR(glm::distance(object->GetTransform().Position(), expected), 0.0f, 1e-4f) << object->Name();
  }
}

struct TiltCase {
  const char* name;
  float pitch;  // degrees, before the stroke
  float dy;     // pixels
  float after;  // degrees
};

void PrintTo(const TiltCase& c, std::ostream* os) {
  *os << c.name;
}

class TiltLimit : public AimingGame, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(TiltLimit, IsTestedOnThePitchBeforeTheStep) {
  const TiltCase& c = GetParam();
  manager->moveStriker = false;  // every landing turns the view
  Camera().GetTransform().SetEulerAngles({c.pitch, 0.0f, 0.0f});
  Stroke(BoardOnScreen(), {0, c.dy});
  EXPECT_NEAR(Camera().GetTransform().EulerAngles().x, c.after, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, TiltLimit,
                         ::testing::Values(TiltCase{"DownFromInsideEndsOutside", 82.9f, -40, 84.1f},
                                           TiltCase{"DownRefusedAbove83", 83.5f, -40, 83.5f},
                                           TiltCase{"UpAllowedAbove83", 83.5f, 40, 82.3f},
                                           TiltCase{"UpFromInsideEndsOutside", 15.2f, 40, 14.0f},
                                           TiltCase{"UpRefusedBelow15", 14.5f, 40, 14.5f},
                                           TiltCase{"DownAllowedBelow15", 14.5f, -40, 15.7f}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- Two fingers -------------------------------------------------------------------------------

class Pinch : public AimingGame {
 protected:
  /// Lands two fingers 200 pixels apart in one frame.
  void Land() {
    touches->Press(0, {400, 900});
    touches->Press(1, {600, 900});
    Frame();
  }
  [[nodiscard]] float Along(Object& object, glm::vec3 from) {
    return glm::dot(object.GetTransform().Position() - from, object.GetTransform().Forward());
  }
};

TEST_F(Pinch, TwoFingersLandingOnlyRecordTheirDistance) {
  const glm::vec3 camera = Camera().GetTransform().Position();
  Land();
  EXPECT_FLOAT_EQ(manager->zoomDist, 200.0f);
  EXPECT_EQ(Camera().GetTransform().Position(), camera);
  // The next frame in which one moves zooms: 1 pixel in 1/60 s is 0.06 units.
  touches->Move(1, {1, 0});
  Frame();
  EXPECT_NEAR(Along(Camera(), camera), 0.06f, 1e-4f);
  EXPECT_FLOAT_EQ(manager->zoomDist, 201.0f);
}

TEST_F(Pinch, ZoomsAtMostAFifthOfAUnitPerFrameAndMovesTheCameraDummyAndFollower) {
  Land();
  const glm::vec3 camera = Camera().GetTransform().Position();
  const glm::vec3 dummy = manager->dummyCamera->GetTransform().Position();
  const glm::vec3 follow = manager->followStriker->GetTransform().Position();
  const glm::vec3 anchor = manager->zoomController->GetTransform().Position();
  touches->Move(1, {100, 0});  // spreading: in
  Frame();
  EXPECT_NEAR(Along(Camera(), camera), 0.2f, 1e-4f);
  EXPECT_NEAR(Along(*manager->dummyCamera, dummy), 0.2f, 1e-4f);
  EXPECT_NEAR(Along(*manager->followStriker, follow), 0.2f, 1e-4f);
  EXPECT_EQ(manager->zoomController->GetTransform().Position(), anchor);
  touches->Move(1, {-100, 0});  // closing: out
  Frame();
  EXPECT_NEAR(Along(Camera(), camera), 0.0f, 1e-4f);
}

TEST_F(Pinch, StopsWhereTheRestingViewWouldLeaveFourUnitsOfTheAnchor) {
  Object& dummy = *manager->dummyCamera;
  const glm::vec3 anchor = manager->zoomController->GetTransform().Position();
  // 3.9 units ahead of the anchor: a 0.2 step in would end 4.1 away.
  dummy.GetTransform().SetPosition(anchor + dummy.GetTransform().Forward() * 3.9f);
  Land();
  const glm::vec3 camera = Camera().GetTransform().Position();
  touches->Move(1, {100, 0});
  Frame();
  EXPECT_EQ(Camera().GetTransform().Position(), camera);
  EXPECT_FLOAT_EQ(manager->zoomDist, 200.0f);  // not taken: the next move counts from the landing
  // Out is still allowed.
  touches->Move(1, {-200, 0});
  Frame();
  EXPECT_NEAR(Along(Camera(), camera), -0.2f, 1e-4f);
}

TEST_F(Pinch, GivesUpWhenTheRestingViewIsMoreThanFiveUnitsFromTheAnchor) {
  Object& dummy = *manager->dummyCamera;
  // 7 units ahead of where it was: 5.5 from the anchor.
  dummy.GetTransform().TranslateWorld(dummy.GetTransform().Forward() * 7.0f);
  Land();
  const glm::vec3 camera = Camera().GetTransform().Position();
  touches->Move(1, {-100, 0});
  Frame();
  EXPECT_EQ(Camera().GetTransform().Position(), camera);
  EXPECT_FLOAT_EQ(manager->zoomDist, 100.0f);
}

// ---- The same on every screen ------------------------------------------------------------------

// Movements are taken in pixels of the match screen's layout (1080 × 1920): a screen's pixels are
// divided by its canvas scale, the geometric mean of its width and height ratios to the layout's.
struct ScreenCase {
  const char* name;
  glm::vec2 size;  // pixels
  float scale;     // screen pixels per layout pixel
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.name;
}

class OnEveryScreen : public AimingGame, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  void SetUp() override {
    AimingGame::SetUp();
    if (HasFatalFailure())
      return;
    input->SetScreenSize(GetParam().size);
    Frame();  // the camera's lens follows the screen's shape
  }
  /// `layoutPixels` as this screen's pixels.
  [[nodiscard]] glm::vec2 OnScreen(glm::vec2 layoutPixels) const { return layoutPixels * GetParam().scale; }
};

TEST_P(OnEveryScreen, AStrikerDragMovesItAsOnTheLayoutsScreenUpToTheSameCap) {
  const float x0 = StrikerX();
  Stroke(StrikerOnScreen(), OnScreen({40, 0}), [&] { EXPECT_NEAR(StrikerX() - x0, 0.3f, 1e-4f); });
  // 99 layout pixels are under the cap, 400 over it.
  const float x1 = StrikerX();
  Stroke(StrikerOnScreen(), OnScreen({-99, 0}), [&] { EXPECT_NEAR(StrikerX() - x1, -0.7425f, 1e-4f); });
  const float x2 = StrikerX();
  Stroke(StrikerOnScreen(), OnScreen({400, 0}), [&] { EXPECT_NEAR(StrikerX() - x2, 0.75f, 1e-4f); });
}

TEST_P(OnEveryScreen, OrbitTiltAndRackTurnAsOnTheLayoutsScreen) {
  const auto yaw = [this] { return Camera().GetTransform().EulerAngles().y; };
  const auto pitch = [this] { return Camera().GetTransform().EulerAngles().x; };
  float before = yaw();
  Stroke(BoardOnScreen(), OnScreen({40, 0}));
  EXPECT_NEAR(AngleStep(before, yaw()), 1.2f, 1e-3f);
  before = yaw();
  Stroke(BoardOnScreen(), OnScreen({-600, 0}));  // capped at 300
  EXPECT_NEAR(AngleStep(before, yaw()), -9.0f, 1e-3f);
  before = pitch();
  Stroke(BoardOnScreen(), OnScreen({10, 13}));  // steep: a tilt up on every screen
  EXPECT_NEAR(AngleStep(before, pitch()), -0.39f, 1e-3f);
  const float rack = manager->allPucks->GetTransform().EulerAngles().y;
  Stroke(PuckOnScreen(), OnScreen({40, 0}));
  EXPECT_NEAR(AngleStep(rack, manager->allPucks->GetTransform().EulerAngles().y), 3.0f, 1e-3f);
}

TEST_P(OnEveryScreen, APinchZoomsAsOnTheLayoutsScreen) {
  const glm::vec2 centre = input->ScreenSize() * 0.5f;
  touches->Press(0, centre - OnScreen({100, 0}));
  touches->Press(1, centre + OnScreen({100, 0}));
  Frame();
  EXPECT_NEAR(manager->zoomDist, 200.0f, 1e-2f);
  const glm::vec3 camera = Camera().GetTransform().Position();
  touches->Move(1, OnScreen({1, 0}));  // 1 layout pixel in 1/60 s: 0.06 units in
  Frame();
  EXPECT_NEAR(glm::dot(Camera().GetTransform().Position() - camera, Camera().GetTransform().Forward()), 0.06f,
              1e-4f);
  EXPECT_NEAR(manager->zoomDist, 201.0f, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Screens, OnEveryScreen,
                         ::testing::Values(ScreenCase{"Layout1080x1920", {1080, 1920}, 1.0f},
                                           ScreenCase{"Phone360x640", {360, 640}, 1.0f / 3.0f},
                                           ScreenCase{"Window540x960", {540, 960}, 0.5f},
                                           ScreenCase{"Window1280x720", {1280, 720}, 2.0f / 3.0f},
                                           ScreenCase{"Tablet1536x2048", {1536, 2048}, 1.2316806f},
                                           ScreenCase{"Phone1440x3200", {1440, 3200}, 1.4907120f}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- What leaves the table alone ---------------------------------------------------------------

TEST_F(AimingGame, AFingerOverTheUiSetsNoFlagAndMovesNothing) {
  input->SetUiHitTest([](glm::vec2) { return true; });
  const float x0 = StrikerX();
  const glm::quat view = Camera().GetTransform().Rotation();
  for (const glm::vec2 at : {StrikerOnScreen(), BoardOnScreen()}) {
    Stroke(at, {40, 40}, [&] {
      EXPECT_FALSE(manager->strikerTouched || manager->pucksTouched || manager->moveCamera);
      EXPECT_EQ(StrikerX(), x0);
      EXPECT_EQ(Camera().GetTransform().Rotation(), view);
    });
  }
}

TEST_F(AimingGame, NothingHappensWhilePaused) {
  engine().SetTimeScale(0.0f);
  const float x0 = StrikerX();
  const glm::vec3 camera = Camera().GetTransform().Position();
  const glm::quat view = Camera().GetTransform().Rotation();
  Stroke(StrikerOnScreen(), {40, 0}, [&] { EXPECT_FALSE(manager->strikerTouched); });
  Stroke(BoardOnScreen(), {40, 40});
  touches->Press(0, {400, 900});
  touches->Press(1, {600, 900});
  Frame();
  touches->Move(1, {100, 0});
  Frame();
  EXPECT_EQ(StrikerX(), x0);
  EXPECT_EQ(Camera().GetTransform().Position(), camera);
  EXPECT_EQ(Camera().GetTransform().Rotation(), view);
  EXPECT_EQ(manager->zoomDist, 0.0f);
}

TEST_F(AimingGame, ALandingWhileTheStrikerCannotMoveAlwaysTurnsTheView) {
  manager->moveStriker = false;
  const float x0 = StrikerX();
  Stroke(StrikerOnScreen(), {40, 0}, [&] {
    EXPECT_TRUE(manager->moveCamera);
    EXPECT_EQ(StrikerX(), x0);
  });
}

}  // namespace
