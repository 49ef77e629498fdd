#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/input/scripted_touches.hpp"

namespace platform::input {
namespace {

class ScriptedFingersTest : public ::testing::Test {
 protected:
  ScriptedFingersTest() : fingers(input) { engine.AddSubsystem(fingers); }
  void Frame() { engine.RunFrame(1.0f / 60.0f); }

  Engine engine;
  Input input;
  ScriptedTouches fingers;
};

TEST_F(ScriptedFingersTest, ADragIsBeganMovedStationaryEndedThenGone) {
  fingers.Press(0, {100, 200});
  Frame();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0.0f));
  fingers.Move(0, {40, 0});
  fingers.Move(0, {2, -1});
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(42, -1));
  EXPECT_EQ(input.GetTouch(0).position, glm::vec2(142, 199));
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
  fingers.Release(0);
  Frame();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(ScriptedFingersTest, TwoFingersInTheOrderTheyLandedAndQueuedFrames) {
  fingers.QueueFrame([](ScriptedTouches& f) { f.Press(7, {10, 10}); });
  fingers.QueueFrame([](ScriptedTouches& f) { f.Press(2, {50, 50}); });
  Frame();
  ASSERT_EQ(input.TouchCount(), 1);
  Frame();
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).fingerId, 7);
  EXPECT_EQ(input.GetTouch(1).fingerId, 2);
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(fingers.QueuedFrames(), 0u);
}

TEST_F(ScriptedFingersTest, PressAndReleaseBeforeAFrameIsReportedAsBeganThenEnded) {
  fingers.Press(0, {5, 5});
  fingers.Release(0);
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(ScriptedFingersTest, TheUiHitTestAnswersForFingersAndPoints) {
  input.SetUiHitTest([](glm::vec2 p) { return p.x < 100.0f; });
  fingers.Press(0, {50, 5});
  fingers.Press(1, {150, 5});
  Frame();
  EXPECT_TRUE(input.IsPointerOverUi(0));
  EXPECT_FALSE(input.IsPointerOverUi(1));
  EXPECT_FALSE(input.IsPointerOverUi(9)) << "an unknown finger";
  input.SetUiHitTest({});
  EXPECT_FALSE(input.IsOverUi({50, 5})) << "no UI registered";
}

}  // namespace
}  // namespace platform::input
