// What every mode owes the shared match flow, run once per mode of the table of modes (a test-only
// mode among them, registered in mode_table_test.cpp): the menu starts its controller and no other,
// the shared controls reach it only while it runs, and the simulator plays it by its name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/game_queries.hpp"
#include "audio/game_canvas_script.hpp"
#include "content/mode_table.hpp"
#include "match/game_manager.hpp"
#include "match/tags.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/ui/slider.hpp"
#include "support/mode_game.hpp"
#include "support/scenario_fixture.hpp"

namespace {

using match_test::ModeGame;
using platform::Object;

class EveryMode : public ModeGame, public ::testing::WithParamInterface<std::string> {
 protected:
  [[nodiscard]] std::string Mode() const override { return GetParam(); }
  [[nodiscard]] bool PlayerStarts() const override { return true; }
  audio::GameCanvasScript& Controls() {
    return *engine().CurrentScene().FindComponents<audio::GameCanvasScript>().front();
  }
};

TEST_P(EveryMode, TheMenuStartsItsControllerAndNoOther) {
  match::GameManager* running = Running();
  ASSERT_NE(running, nullptr);
  EXPECT_TRUE(running->turn == "PlayerTurn" || running->turn == "BotTurn") << running->turn;
  int enabled = 0;
  for (match::GameManager* controller : engine().CurrentScene().FindComponents<match::GameManager>(true)) {
    if (controller->Enabled())
      ++enabled;
  }
  EXPECT_EQ(enabled, 1);
  Object* striker = engine().CurrentScene().FindWithTag(match::tags::kStriker);
  ASSERT_NE(striker, nullptr);
  // The shared controls look for the controllers on the striker and above it.
  bool onTheStriker = false;
  for (Object* holder = striker; holder != nullptr; holder = holder->Parent()) {
    for (match::GameManager* controller : holder->GetComponents<match::GameManager>()) {
      onTheStriker = onTheStriker || controller == running;
    }
  }
  EXPECT_TRUE(onTheStriker);
  EXPECT_FALSE(app::MenuSide(engine())->Enabled());  // the menu side is done once the mode runs
}

TEST_P(EveryMode, TheRunningControllerIsThatOfTheModeItsFlagNames) {
  match::GameManager* running = Running();
  ASSERT_NE(running, nullptr);
  const content::ModeEntry* mode = content::FindMode(GetParam());
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->findController(running->GetObject()), running);
  EXPECT_FALSE(app::MenuSide(engine())->*mode->flag);  // cleared once the glide has started the mode
}

TEST_P(EveryMode, TheSliderReleaseStrikesForTheRunningController) {
  match::GameManager& running = *Running();
  ASSERT_EQ(running.turn, "PlayerTurn");  // the fixture picked a seed whose toss the player won
  ASSERT_TRUE(RunUntil([&] { return running.speedSlider->ActiveInHierarchy(); }, 10.0));
  auto& slider = *running.speedSlider->GetComponent<platform::ui::Slider>();
  slider.SetValue(2000.0f);
  Controls().OnSliderPointerUp(slider.Value());
  for (int i = 0; i < 3; ++i)
    engine().RunFrame(1.0f / 60.0f);
  EXPECT_GT(glm::length(running.StrikerBody()->Velocity()), 0.1f);
}

TEST_P(EveryMode, PlayAgainRacksThePucksForTheRunningController) {
  match::GameManager& running = *Running();
  ASSERT_TRUE(RunUntil([&] { return running.speedSlider->ActiveInHierarchy(); }, 10.0));
  // A puck off the board, as a pocketed one is: the rack reset brings it back.
  platform::RigidBody* puck = running.PuckBodies(false).back();
  puck->GetObject().SetActive(false);
  Controls().OnClickPlayAgain();
  EXPECT_TRUE(RunUntil([&] { return puck->GetObject().ActiveSelf(); }, 5.0));
}

TEST_P(EveryMode, ADisabledControllerIgnoresTheSharedControls) {
  match::GameManager& controller = *Running();
  ASSERT_TRUE(RunUntil([&] { return controller.speedSlider->ActiveInHierarchy(); }, 10.0));
  std::vector<std::string> written;
  setup.services->prefs->SetWriteListener(
      [&written](std::string_view key, const platform::PrefValue&) { written.emplace_back(key); });
  const glm::vec3 striker = controller.StrikerBody()->GetTransform().Position();
  controller.SetEnabled(false);
  auto& slider = *controller.speedSlider->GetComponent<platform::ui::Slider>();
  slider.SetValue(2000.0f);
  Controls().OnSliderPointerUp(slider.Value());
  Controls().OnClickPlayAgain();
  for (int i = 0; i < 60; ++i)
    engine().RunFrame(1.0f / 60.0f);
  setup.services->prefs->SetWriteListener({});
  EXPECT_EQ(controller.StrikerBody()->GetTransform().Position(), striker);
  EXPECT_TRUE(written.empty()) << "wrote " << written.front();
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryMode, ::testing::ValuesIn(match_test::ModeNames()),
                         [](const auto& param) { return param.param; });

class ModeScenario : public ::testing::TestWithParam<std::string> {};

TEST_P(ModeScenario, TheSimulatorPlaysItByItsName) {
  const auto run = match_test::RunScenario({{"mode", GetParam()},
                                            {"seed", 4},
                                            {"strokes", {match_test::QuietStroke()}},
                                            {"until", {{"strokes", 1}}}});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.Of("stroke").size(), 1u);
  EXPECT_EQ(run.state["pucks"].size(), 19u);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeScenario, ::testing::ValuesIn(match_test::ModeNames()),
                         [](const auto& param) { return param.param; });

}  // namespace
