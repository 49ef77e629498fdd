// The "straight ahead" button of the match screen, tapped through the UI after the view was turned
// sideways: the same sideways turn a finger makes, a frame at a time, until the stroke goes
// straight up the board.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "aiming_fixture.hpp"
#include "controls/touch_controls.hpp"
#include "platform/render/mesh_data.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

using controls_test::AimingGame;
using controls_test::AngleStep;
using platform::Object;

/// The stroke direction's heading (degrees from +z toward +x).
float StrokeHeading(const modes::PracticeManager& manager) {
  const glm::vec3 g = manager.verticalMovement2->GetTransform().Forward();
  return glm::degrees(std::atan2(g.x, g.z));
}

class StraightAhead : public AimingGame {
 protected:
  void SetUp() override {
    AimingGame::SetUp();
    if (HasFatalFailure())
      return;
    ui = std::make_unique<platform::ui::UiSystem>(*input, *setup.services->assets, nullptr);
    engine().AddSubsystem(*ui);  // after the fingers: the widgets take this frame's touches
    Frame();                     // the button shows once the match runs
  }
  void TearDown() override {
    if (ui)
      engine().RemoveSubsystem(*ui);
    AimingGame::TearDown();
  }

  /// A tap on the straight ahead button, where the layout puts it on this screen.
  void TapTheButton() {
    Object* button = engine().CurrentScene().FindByName("StraightAheadButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->ActiveInHierarchy());
    const std::optional<platform::ui::ScreenRect> rect =
        platform::ui::ScreenRectOf(*button, input->ScreenSize());
    ASSERT_TRUE(rect);
    ASSERT_TRUE(input->IsOverUi(rect->Centre()));
    touches->Press(0, rect->Centre());
    Frame();
    touches->Release(0);
    Frame();  // the click
  }
  /// Turns the view sideways by `degrees` with a finger on the open board, at most 300 pixels (9
  /// degrees) a frame.
  void TurnSideways(float degrees) {
    touches->Press(0, BoardOnScreen());
    Frame();
    float pixels = degrees * 50.0f / 1.5f;
    while (pixels != 0.0f) {
      const float dx = std::clamp(pixels, -300.0f, 300.0f);
      touches->Move(0, {dx, 0.0f});
      Frame();
      pixels -= dx;
    }
    touches->Release(0);
    Frame();
    Frame();
  }

  std::unique_ptr<platform::ui::UiSystem> ui;
};

TEST_F(StraightAhead, ATapAfterASidewaysTurnTurnsTheStrokeBackUpTheBoardAsAFingerWould) {
  TurnSideways(22.5f);
  const float heading = StrokeHeading(*manager);
  ASSERT_NEAR(heading, 22.5f, 1e-2f);
  // Where each object should end: turned back by the heading about its pivot, as a drag does it
  // (the camera, followStriker and verticalMovement about the striker, the rest about home).
  const glm::vec3 striker = Striker().GetTransform().Position();
  const glm::vec3 home{0.0f, 2.696f, manager->orgPlayerRegion.z};
  const glm::quat back = platform::AngleAxis(-heading, {0, 1, 0});
  struct Turned {
    Object* object;
    glm::vec3 expected;
    float yaw;
  };
  std::vector<Turned> turned;
  for (auto [object, pivot] : {std::pair{&Camera(), striker},
                               {manager->followStriker.Get(), striker},
                               {manager->verticalMovement.Get(), striker},
                               {manager->dummyCamera.Get(), home},
                               {manager->verticalMovement2.Get(), home},
                               {manager->zoomController.Get(), home}}) {
    const glm::vec3 p = object->GetTransform().Position();
    turned.push_back({object, pivot + back * (p - pivot), object->GetTransform().EulerAngles().y});
  }

  TapTheButton();
  // A frame's turn is at most that of the largest sideways stroke: 2 × 0.75 × 300 / 50 = 9 degrees.
  float last = StrokeHeading(*manager);
  EXPECT_GT(last, 0.0f) << "the turn is played over frames, not at once";
  for (int i = 0; i < 10 && std::abs(last) > 1e-4f; ++i) {
    Frame();
    const float now = StrokeHeading(*manager);
    EXPECT_LE(std::abs(AngleStep(last, now)), 9.0f + 1e-3f);
    last = now;
  }
  EXPECT_NEAR(StrokeHeading(*manager), 0.0f, 1e-3f) << "the stroke goes straight up the board";
  for (const Turned& t : turned) {
    EXPECT_NEAR(glm::distance(t.object->GetTransform().Position(), t.expected), 0.0f, 1e-3f)
        << t.object->Name();
    EXPECT_NEAR(AngleStep(t.yaw, t.object->GetTransform().EulerAngles().y), -heading, 1e-2f)
        << t.object->Name();
  }
  // The aim line follows the view: straight up the board too.
  const glm::vec3 view = Camera().GetTransform().Forward();
  EXPECT_NEAR(view.x, 0.0f, 1e-4f);
  EXPECT_GT(view.z, 0.0f);
  // Nothing else moved: the striker stays where it was.
  EXPECT_EQ(Striker().GetTransform().Position(), striker);
}

TEST_F(StraightAhead, TurnsTheShortWayFromBehindAndStandsStillWhilePaused) {
  // 170 degrees to the left: back through the shorter way, 170 degrees to the right.
  TurnSideways(-170.0f);
  const float heading = StrokeHeading(*manager);
  ASSERT_NEAR(heading, -170.0f, 1e-2f);
  TapTheButton();
  const float started = StrokeHeading(*manager);
  EXPECT_GT(started, heading) << "it turns toward +x";
  engine().SetTimeScale(0.0f);
  for (int i = 0; i < 5; ++i)
    Frame();
  EXPECT_EQ(StrokeHeading(*manager), started);
  engine().SetTimeScale(1.0f);
  for (int i = 0; i < 30; ++i)
    Frame();
  EXPECT_NEAR(StrokeHeading(*manager), 0.0f, 1e-3f);
}

TEST_F(StraightAhead, AFingerTurningTheViewHasTheLastWord) {
  TurnSideways(36.0f);
  TapTheButton();
  manager->isBreak = false;  // wherever the finger lands off the striker, it turns the view
  touches->Press(0, BoardOnScreen());
  Frame();
  touches->Move(0, {40, 0});
  Frame();
  const float held = StrokeHeading(*manager);
  EXPECT_GT(held, 0.0f);
  touches->Release(0);
  for (int i = 0; i < 10; ++i)
    Frame();
  EXPECT_EQ(StrokeHeading(*manager), held) << "the finger's turn ended the glide back";
}

}  // namespace
