// The aim line that follows the view, and the player's stroke from the force slider.

#include <gtest/gtest.h>

#include "aiming_fixture.hpp"
#include "controls/gesture_scale.hpp"
#include "match/controls_part.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/material.hpp"
#include "platform/ui/slider.hpp"

namespace {

using controls_test::AimingGame;
using platform::Object;

struct AimCase {
  const char* name;
  glm::vec3 aim;       // verticalMovement2's Euler angles (degrees): the stroke's heading
  glm::vec3 expected;  // point 1 of the aim line, for a length of 5
};

void PrintTo(const AimCase& c, std::ostream* os) {
  *os << c.name;
}

class AimLine : public AimingGame, public ::testing::WithParamInterface<AimCase> {};

// Quick Play draws it 5 units long along the way the stroke pushes (verticalMovement2's heading,
// flattened); x carries the world x, y the world z. The camera looking elsewhere changes nothing.
TEST_P(AimLine, PointsAlongTheStrokesHeading) {
  manager->verticalMovement2->GetTransform().SetEulerAngles(GetParam().aim);
  Camera().GetTransform().SetEulerAngles({60.0f, 123.0f, 0.0f});
  Frame();
  const glm::vec3 point = manager->strikerDir->GetComponent<platform::render::LineRenderer>()->GetPosition(1);
  EXPECT_NEAR(glm::distance(point, GetParam().expected), 0.0f, 1e-4f)
      << point.x << ", " << point.y << ", " << point.z;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AimLine,
    ::testing::Values(AimCase{"AlongPlusZPitchedDown", {52, 0, 0}, {0, 5, 0}},
                      AimCase{"AlongPlusX", {0, 90, 0}, {5, 0, 0}},
                      AimCase{"AlongMinusZ", {0, 180, 0}, {0, -5, 0}},
                      AimCase{"AlongMinusXPitched", {30, 270, 0}, {-5, 0, 0}},
                      AimCase{"HalfwayPlusXPlusZ", {45, 45, 0}, {3.5355339f, 3.5355339f, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AimingGame, TheBaseAimLineIsTwoUnitsLongAndKeepsItsDirectionWhilePaused) {
  manager->verticalMovement2->GetTransform().SetEulerAngles({0, 90, 0});
  manager->match::GameManager::ShowStrikerDirection(2);
  auto* line = manager->strikerDir->GetComponent<platform::render::LineRenderer>();
  EXPECT_NEAR(glm::distance(line->GetPosition(1), glm::vec3(2, 0, 0)), 0.0f, 1e-5f);
  engine().SetTimeScale(0.0f);
  manager->verticalMovement2->GetTransform().SetEulerAngles({0, 180, 0});
  Frame();
  EXPECT_NEAR(glm::distance(line->GetPosition(1), glm::vec3(2, 0, 0)), 0.0f, 1e-5f);
}

// A tilt is tested on the pitch before its step and the step is not cut, so a quick stroke down
// from just inside the 83-degree limit takes the camera past straight down: its view then faces
// back toward the player while the stroke still goes up the board. The aim line shows the stroke,
// as the push itself then shows.
TEST_F(AimingGame, AimLineShowsTheStrokeAfterATiltPastStraightDown) {
  const float scale = controls::GestureScale(*manager, input->ScreenSize());
  const auto tilt = [&](float layoutPixels) { Stroke(BoardOnScreen(), {0.0f, -layoutPixels * scale}); };
  tilt(300.0f);  // 70 to 79 degrees at the default sensitivity
  tilt(100.0f);  // 82: still inside the limit
  ASSERT_NEAR(Camera().GetTransform().EulerAngles().x, 82.0f, 0.01f);
  tilt(300.0f);  // 91: past straight down
  const glm::vec3 view = Camera().GetTransform().Forward();
  ASSERT_LT(view.z, 0.0f) << "the camera did not go past straight down";
  const glm::vec3 line = manager->strikerDir->GetComponent<platform::render::LineRenderer>()->GetPosition(1);
  EXPECT_NEAR(glm::distance(line, glm::vec3(0.0f, 5.0f, 0.0f)), 0.0f, 1e-4f)
      << "the aim line points to " << line.x << ", " << line.y;

  // The striker still follows the finger along the baseline, both ways.
  for (const float dx : {40.0f, -40.0f}) {
    const float before = StrikerOnScreen().x;
    Stroke(StrikerOnScreen(), {dx * scale, 0.0f}, [&] {
      EXPECT_GT((StrikerOnScreen().x - before) * dx, 0.0f) << "the striker moved against the finger";
    });
  }

  // The stroke goes where the line points: one firm enough to outrun the board's friction for the
  // three frames it is watched.
  auto& slider = *manager->speedSlider->GetComponent<platform::ui::Slider>();
  slider.SetValue(1000.0f);
  slider.PointerUp();
  for (int i = 0; i < 3; ++i)
    Frame();
  const glm::vec3 v = manager->StrikerBody()->Velocity();
  ASSERT_GT(glm::length(glm::vec2(v.x, v.z)), 0.1f);
  EXPECT_GT(glm::dot(glm::normalize(glm::vec2(v.x, v.z)), glm::normalize(glm::vec2(line.x, line.y))), 0.999f);
}

TEST_F(AimingGame, TheArrowIsTiledOnTheAimLinesMaterial) {
  ASSERT_TRUE(manager->movingArrow);
  EXPECT_EQ(manager->movingArrow,
            manager->strikerDir->GetComponent<platform::render::LineRenderer>()->material);
  EXPECT_TRUE(manager->movingArrow->IsKeywordEnabled("Vector2_e77b53755d144db08dcb9aa1afaaa78a"));
  EXPECT_EQ(manager->movingArrow->GetVector("Vector2_e77b53755d144db08dcb9aa1afaaa78a"),
            glm::vec4(16, 1, 0, 0));
}

class Stroke : public AimingGame {
 protected:
  platform::ui::Slider& Slider() { return *manager->speedSlider->GetComponent<platform::ui::Slider>(); }
  /// Holds the striker still in the air, out of touch with the board, so that one step's change of
  /// momentum is the stroke's alone.
  void Float() {
    auto* body = manager->StrikerBody();
    body->SetUseGravity(false);
    body->SetPosition(Striker().GetTransform().Position() + glm::vec3(0, 1, 0));
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
  /// Runs short frames until exactly one fixed step has run.
  void OneFixedStep() {
    const uint64_t steps = engine().GetTime().fixedStepCount;
    while (engine().GetTime().fixedStepCount == steps)
      engine().RunFrame(0.001f);
    ASSERT_EQ(engine().GetTime().fixedStepCount, steps + 1);
  }
};

// 100 × 0.009 / 0.02 = 45 units of force for one step of 0.02 s: 0.9 of momentum along the
// horizontal heading of verticalMovement2, whatever its tilt.
TEST_F(Stroke, ASliderOf100PushesOnceWithMomentum09AlongTheFlattenedHeading) {
  Object& aim = *manager->verticalMovement2;
  aim.GetTransform().SetEulerAngles({35.0f, 30.0f, 0.0f});  // tilted down 35 degrees, turned 30
  const glm::vec3 d =
      glm::normalize(glm::vec3(std::sin(glm::radians(30.0f)), 0.0f, std::cos(glm::radians(30.0f))));
  Float();
  Slider().SetValue(100.0f);
  Slider().PointerUp();
  EXPECT_FALSE(manager->moveStriker);
  EXPECT_FALSE(manager->strikerDir->ActiveSelf());
  EXPECT_FALSE(manager->speedSlider->ActiveSelf());
  EXPECT_EQ(Slider().Value(), 0.0f);
  OneFixedStep();
  const glm::vec3 momentum = manager->StrikerBody()->Velocity() * manager->StrikerBody()->Mass();
  // The piece's damping takes a little over the step.
  EXPECT_NEAR(glm::length(momentum), 0.9f, 0.9f * 0.01f);
  EXPECT_NEAR(glm::distance(glm::normalize(momentum), d), 0.0f, 1e-4f);
  // Once: the next step adds nothing.
  const glm::vec3 after = manager->StrikerBody()->Velocity();
  OneFixedStep();
  EXPECT_LE(glm::length(manager->StrikerBody()->Velocity()), glm::length(after) + 1e-6f);
}

TEST_F(Stroke, ReleasingTheSliderAtZeroDoesNothing) {
  const glm::vec3 at = Striker().GetTransform().Position();
  Slider().SetValue(0.0f);
  Slider().PointerUp();
  for (int i = 0; i < 30; ++i)
    Frame();
  EXPECT_TRUE(manager->moveStriker);
  EXPECT_TRUE(manager->strikerDir->ActiveSelf());
  EXPECT_TRUE(manager->speedSlider->ActiveSelf());
  EXPECT_NEAR(glm::distance(Striker().GetTransform().Position(), at), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(manager->StrikerBody()->Velocity()), 0.0f, 1e-4f);
}

TEST_F(Stroke, AControllerThatIsNotEnabledIgnoresTheRelease) {
  manager->SetEnabled(false);
  Slider().SetValue(100.0f);
  Slider().PointerUp();
  EXPECT_TRUE(manager->moveStriker);
  EXPECT_EQ(Slider().Value(), 100.0f);
}

// The controller reaches the player's controls through the part on its striker; on a striker
// without one, every controls operation does nothing and the match goes on.
TEST_F(Stroke, WithoutTheControlsPartTheControlsDoNothing) {
  manager->GetObject().GetComponent<match::ControlsPart>()->Remove();
  Frame();
  ASSERT_EQ(manager->GetObject().GetComponent<match::ControlsPart>(), nullptr);
  const glm::vec3 striker = Striker().GetTransform().Position();
  const glm::vec3 camera = Camera().GetTransform().Position();
  manager->followStriker->GetTransform().TranslateWorld({1.0f, 0, 0});
  manager->StartRoutine(manager->TranslateCam());
  manager->StartRoutine(manager->ResetCam());
  manager->StartRoutine(manager->followStrikerMet());
  touches->Press(0, StrikerOnScreen());
  Frame();
  Slider().SetValue(100.0f);
  Slider().PointerUp();
  for (int i = 0; i < 30; ++i)
    Frame();
  EXPECT_FALSE(manager->strikerTouched);
  EXPECT_FALSE(manager->moveCamera);
  EXPECT_FALSE(manager->isFollowingStriker);
  EXPECT_TRUE(manager->moveStriker);
  EXPECT_EQ(Slider().Value(), 100.0f);
  EXPECT_NEAR(glm::distance(Striker().GetTransform().Position(), striker), 0.0f, 1e-4f);
  EXPECT_EQ(Camera().GetTransform().Position(), camera);
}

}  // namespace
