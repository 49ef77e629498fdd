// The match screen worked with scripted fingers through the game's own UI (its layout, hit tests
// and widgets, as in the window) and touch controller, at the portrait and landscape sizes the game
// was played at by hand: the force slider's knob, the pause screen over the match, and where the
// pause button must not be.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "aiming_fixture.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

using controls_test::AimingGame;
using platform::Object;
using platform::ui::ScreenRect;

/// What a stroke or a gesture would change: the striker's place and speed, the camera's pose, the
/// slider's value and whether the player is still aiming.
struct TableState {
  glm::vec3 striker{0.0f};
  float strikerSpeed = 0.0f;
  glm::vec3 camera{0.0f};
  glm::quat cameraTurn{1.0f, 0.0f, 0.0f, 0.0f};
  float slider = 0.0f;
  bool aiming = false;
};

class MatchTouches : public AimingGame, public ::testing::WithParamInterface<glm::ivec2> {
 protected:
  void SetUp() override {
    AimingGame::SetUp();
    if (HasFatalFailure())
      return;
    input->SetScreenSize(glm::vec2(GetParam()));
    ui_ = std::make_unique<platform::ui::UiSystem>(*input, *setup.services->assets, nullptr);
    engine().AddSubsystem(*ui_);  // after the fingers, as in the window
    Frames(2);                    // the pause button shows once the match runs
    slider_ = manager->speedSlider->GetComponent<platform::ui::Slider>();
    ASSERT_NE(slider_, nullptr);
    ASSERT_TRUE(manager->speedSlider->ActiveInHierarchy());
  }
  void TearDown() override {
    if (ui_)
      engine().RemoveSubsystem(*ui_);
    AimingGame::TearDown();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      Frame();
  }
  platform::input::ScriptedTouches& Fingers() { return *touches; }
  Object& Find(const char* name) {
    Object* found = engine().CurrentScene().FindByName(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  /// Where a widget is on the screen as laid out now.
  ScreenRect RectOf(const Object& widget) {
    const std::optional<ScreenRect> rect = platform::ui::ScreenRectOf(widget, glm::vec2(GetParam()));
    EXPECT_TRUE(rect) << widget.Name() << " is not laid out";
    return rect.value_or(ScreenRect{});
  }
  ScreenRect KnobRect() { return RectOf(slider_->handleRect->GetObject()); }
  ScreenRect TrackRect() { return RectOf(slider_->GetObject()); }
  /// A point of the bare board beside the striker, where a finger turns the view.
  glm::vec2 BoardPoint() {
    return ScreenPoint(Striker().GetTransform().Position() + glm::vec3(-1.5f, 0.0f, 2.0f));
  }
  [[nodiscard]] float Width() const { return static_cast<float>(GetParam().x); }

  void Tap(glm::vec2 at) {
    Fingers().Press(0, at);
    Frames(1);
    Fingers().Release(0);
    Frames(2);
  }
  /// One finger lands at `at`, moves by `by` in `steps` frames and lifts.
  void Drag(glm::vec2 at, glm::vec2 by, int steps = 8) {
    Fingers().Press(0, at);
    Frames(1);
    for (int i = 0; i < steps; ++i) {
      Fingers().Move(0, by / static_cast<float>(steps));
      Frames(1);
    }
    Fingers().Release(0);
    Frames(2);
  }

  TableState State() {
    TableState state;
    state.striker = Striker().GetTransform().Position();
    state.strikerSpeed = glm::length(manager->StrikerBody()->Velocity());
    state.camera = Camera().GetTransform().Position();
    state.cameraTurn = Camera().GetTransform().Rotation();
    state.slider = slider_->Value();
    state.aiming = manager->moveStriker && manager->speedSlider->ActiveInHierarchy();
    return state;
  }
  void ExpectUnchanged(const TableState& before, const char* when) {
    const TableState now = State();
    EXPECT_EQ(now.striker, before.striker) << when << ": the striker moved";
    EXPECT_EQ(now.strikerSpeed, 0.0f) << when << ": the striker was struck";
    EXPECT_EQ(now.camera, before.camera) << when << ": the view moved";
    EXPECT_EQ(now.cameraTurn, before.cameraTurn) << when << ": the view turned";
    EXPECT_EQ(now.slider, 0.0f) << when;
    EXPECT_TRUE(now.aiming) << when << ": the player no longer aims";
  }

  std::unique_ptr<platform::ui::UiSystem> ui_;
  platform::ui::Slider* slider_ = nullptr;
};

// Taps on the knob (its centre, its top standing out of the track, its lower edge) strike nothing;
// a pull from the knob keeps it under the finger and plays the stroke on release.
TEST_P(MatchTouches, ATapOnTheKnobDoesNotStrikeAndAPullDoes) {
  const TableState before = State();
  ASSERT_TRUE(before.aiming);
  const ScreenRect knob = KnobRect();
  const ScreenRect track = TrackRect();
  EXPECT_NEAR(knob.Centre().y, track.max.y, 0.5f) << "the knob is drawn centred on 0, the track's top";
  const float h = knob.Size().y;
  for (const float dy : {0.0f, 0.4f * h, -0.4f * h}) {
    Tap({knob.Centre().x, knob.Centre().y + dy});
    Frames(60);
    ExpectUnchanged(before, "after a tap on the knob");
  }

  // Pressed a little below its centre and pulled down half the track: the finger's offset is kept.
  const glm::vec2 press{knob.Centre().x, knob.Centre().y - 0.2f * h};
  const float half = 0.5f * track.Size().y;
  Fingers().Press(0, press);
  Frames(1);
  for (int i = 0; i < 10; ++i) {
    Fingers().Move(0, {0.0f, -half / 10.0f});
    Frames(1);
  }
  EXPECT_NEAR(KnobRect().Centre().y - (press.y - half), 0.2f * h, 1.0f) << "the knob stays under the finger";
  EXPECT_NEAR(slider_->Value(), 0.5f * slider_->maxValue, 0.01f * slider_->maxValue);
  Fingers().Release(0);
  Frames(3);
  EXPECT_FALSE(manager->moveStriker) << "the pull's release is the stroke";
  EXPECT_GT(glm::length(manager->StrikerBody()->Velocity()), 0.1f);
}

// While paused, nothing the fingers do reaches the match: a pull on the slider (where it stands out
// of the pause panel, and through it), a drag of the striker, a drag that would turn the view, a
// pinch, and a finger held through the resume. Nothing is played on resume; afterwards the table
// takes touches again.
TEST_P(MatchTouches, NothingDoneWhilePausedReachesTheMatch) {
  Frames(30);
  const TableState before = State();
  Tap(RectOf(Find("PauseButton")).Centre());
  ASSERT_EQ(engine().TimeScale(), 0.0f) << "the pause button's tap pauses";
  ASSERT_TRUE(Find("PauseMenu").ActiveInHierarchy());

  const ScreenRect track = TrackRect();
  Drag(KnobRect().Centre(), {0.0f, -track.Size().y});  // from the knob, the whole track
  Drag({track.Centre().x, track.min.y + 4.0f}, {0.0f, -0.5f * track.Size().y});  // from its lower end
  EXPECT_EQ(slider_->Value(), 0.0f) << "the slider took a pull through the pause screen";
  Drag(ScreenPoint(before.striker), {0.3f * Width(), 0.0f});
  Drag(BoardPoint(), {0.25f * Width(), 0.0f});
  // A pinch: two fingers land on the board and spread.
  const glm::vec2 centre = BoardPoint();
  Fingers().Press(0, centre - glm::vec2(40.0f, 0.0f));
  Fingers().Press(1, centre + glm::vec2(40.0f, 0.0f));
  Frames(1);
  for (int i = 0; i < 6; ++i) {
    Fingers().Move(0, {-20.0f, 0.0f});
    Fingers().Move(1, {20.0f, 0.0f});
    Frames(1);
  }
  Fingers().Release(0);
  Fingers().Release(1);
  Frames(2);
  ExpectUnchanged(before, "paused");

  // RESUME pressed first, then a second finger lands on the board; it is still down and moving when
  // RESUME is released.
  Fingers().Press(0, RectOf(Find("ResumeButton")).Centre());
  Frames(1);
  Fingers().Press(1, BoardPoint());
  Frames(1);
  Fingers().Move(1, {60.0f, 0.0f});
  Frames(1);
  Fingers().Release(0);
  Fingers().Move(1, {60.0f, 0.0f});
  Frames(1);
  ASSERT_EQ(engine().TimeScale(), 1.0f) << "RESUME resumes";
  for (int i = 0; i < 10; ++i) {
    Fingers().Move(1, {30.0f, 10.0f});
    Frames(1);
  }
  Fingers().Release(1);
  Frames(120);
  ExpectUnchanged(before, "resumed");

  Drag(BoardPoint(), {0.25f * Width(), 0.0f});
  EXPECT_NE(State().cameraTurn, before.cameraTurn) << "after the pause a drag turns the view again";
}

// The game-over panel and the loading screen have no pause button, from the moment they come up,
// and a tap where it was pauses nothing.
TEST_P(MatchTouches, NoPauseButtonAtGameOverOrOnTheLoadingScreen) {
  Object& pauseButton = Find("PauseButton");
  ASSERT_TRUE(pauseButton.ActiveInHierarchy());
  const glm::vec2 where = RectOf(pauseButton).Centre();

  manager->GameOver(false);
  ASSERT_TRUE(manager->gameOverPanel->ActiveInHierarchy());
  EXPECT_FALSE(pauseButton.ActiveInHierarchy()) << "the pause button came up with the game-over panel";
  Tap(where);
  Frames(30);
  EXPECT_EQ(engine().TimeScale(), 1.0f) << "paused on the game-over panel";
  EXPECT_FALSE(Find("PauseMenu").ActiveInHierarchy()) << "the pause menu opened over the game-over panel";
  EXPECT_FALSE(pauseButton.ActiveInHierarchy());

  // The game-over panel's MENU: the loading screen, then the menu.
  Tap(RectOf(Find("GameOverMenu")).Centre());
  ASSERT_TRUE(Find("LoadingCanvas").ActiveInHierarchy());
  EXPECT_FALSE(pauseButton.ActiveInHierarchy()) << "a pause button on the loading screen";
  const platform::Ref<Object> oldScene = pauseButton.SelfRef();
  Tap(where);
  EXPECT_EQ(engine().TimeScale(), 1.0f) << "the loading screen was paused";
  for (int i = 0; i < 120 && oldScene; ++i) {
    EXPECT_FALSE(pauseButton.ActiveInHierarchy());
    Frame();
  }
  EXPECT_FALSE(oldScene) << "the menu did not load";
}

std::string SizeName(const ::testing::TestParamInfo<glm::ivec2>& size) {
  return std::to_string(size.param.x) + "x" + std::to_string(size.param.y);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MatchTouches, ::testing::Values(glm::ivec2(540, 960), glm::ivec2(1280, 720)),
                         SizeName);

}  // namespace
