// The table of modes: a mode registered in it is a mode of the game. The test-only mode below is
// registered as this test program starts, before any game is made, so the suites that run for every
// mode (every_mode_test.cpp) run for it too: the menu flag starts it, the shared controls reach it
// and the simulator plays it by its name, with no other file naming it.

#include "content/mode_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/common/game_queries.hpp"
#include "app/common/game_services.hpp"
#include "app/sim/scenario.hpp"
#include "content/game_content.hpp"
#include "match/game_manager.hpp"
#include "match/turn_camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "support/mode_game.hpp"

namespace {

using match::TurnCamera;

/// A mode with nothing of its own: the shared match flow under the base controller.
class TableTestMode : public match::GameManager {};

constexpr const char* kTestMode = "TableTestMode";

/// A menu flag and its setter.
struct MenuFlag {
  bool TurnCamera::*flag = nullptr;
  void (TurnCamera::*pick)() = nullptr;
};

/// The menu side's flag for a mode from outside the game: the game's four modes have the other four.
const MenuFlag kTestFlag{&TurnCamera::isRegisteredMode, &TurnCamera::OnClickRegisteredMode};
const std::string kRegistration =
    content::RegisterMode(content::MakeModeEntry<TableTestMode>(kTestMode, kTestFlag.flag, kTestFlag.pick));

TEST(ModeTable, ARegisteredModeComesAfterTheGamesOwn) {
  ASSERT_EQ(kRegistration, "");
  const std::vector<std::string> names = content::ModeNames();
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names.front(), "Tournament");  // the first in the menu's order of priority
  EXPECT_EQ(names.back(), kTestMode);
  // The test mode has the menu side's flag for a mode from outside the game.
  const content::ModeEntry* mode = content::FindMode(kTestMode);
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->flag, kTestFlag.flag);
}

struct RefusedCase {
  const char* name;
  content::ModeEntry entry;
  std::string reason;
};

std::vector<RefusedCase> RefusedCases() {
  const auto entry = [](std::string name, bool TurnCamera::*flag, void (TurnCamera::*pick)()) {
    return content::MakeModeEntry<TableTestMode>(std::move(name), flag, pick);
  };
  content::ModeEntry noController =
      entry("NoController", &TurnCamera::showTutorial, &TurnCamera::OnClickTutorial);
  noController.findController = nullptr;
  return {
      {"ANameTheTableHas", entry("QuickPlay", &TurnCamera::showTutorial, &TurnCamera::OnClickTutorial),
       "a mode named 'QuickPlay' is already in the table"},
      {"TheFlagOfAnotherMode", entry("Practice2", &TurnCamera::isPractice, &TurnCamera::OnClickPractice),
       "mode 'Practice2' would be picked by the flag of mode 'QuickPlay'; give it a flag of its own"},
      {"TheFlagOfARegisteredMode", entry("Second", kTestFlag.flag, kTestFlag.pick),
       "mode 'Second' would be picked by the flag of mode 'TableTestMode'; give it a flag of its own"},
      {"NoName", entry("", &TurnCamera::showTutorial, &TurnCamera::OnClickTutorial), "a mode needs a name"},
      {"NoFlag", entry("NoFlag", nullptr, &TurnCamera::OnClickTutorial),
       "mode 'NoFlag' needs the menu side's flag and its flag setter"},
      {"NoFlagSetter", entry("NoSetter", &TurnCamera::showTutorial, nullptr),
       "mode 'NoSetter' needs the menu side's flag and its flag setter"},
      {"NoController", noController,
       "mode 'NoController' needs a controller (make its entry with MakeModeEntry)"},
  };
}

class RefusedMode : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedMode, IsNotAddedAndSaysWhy) {
  const std::vector<std::string> before = content::ModeNames();
  EXPECT_EQ(content::RegisterMode(GetParam().entry), GetParam().reason);
  EXPECT_EQ(content::ModeNames(), before);
}

INSTANTIATE_TEST_SUITE_P(Entries, RefusedMode, ::testing::ValuesIn(RefusedCases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ModeTable, AScenarioNamingNoModeIsRefusedWithEveryModesName) {
  const app::ScenarioParse parsed = app::ParseScenario({{"mode", "NoSuchMode"}});
  EXPECT_FALSE(parsed.scenario.has_value());
  ASSERT_EQ(parsed.errors.size(), 1u);
  // Every mode's name in alphabetical order, the game's own and the test's, whichever modes the
  // game has by now.
  std::vector<std::string> names = content::ModeNames();
  std::sort(names.begin(), names.end());
  std::string listed;
  for (const std::string& name : names)
    listed += (listed.empty() ? "\"" : ", \"") + name + "\"";
  EXPECT_EQ(parsed.errors[0], "mode: expected one of " + listed + R"(, got "NoSuchMode")");
  EXPECT_NE(listed.find(R"("QuickPlay")"), std::string::npos);
  EXPECT_NE(listed.find(R"("TableTestMode")"), std::string::npos);
}

/// The menu side sets the test mode's flag and Quick Play's before the glide: the first in the
/// table's order wins.
class TwoFlagsSet : public match_test::ModeGame {
 protected:
  [[nodiscard]] std::string Mode() const override { return kTestMode; }
  void BeforeLaunch() override { app::MenuSide(engine())->OnClickPractice(); }
};

TEST_F(TwoFlagsSet, TheFirstModeOfTheTableStartsAndOnlyItsFlagIsCleared) {
  match::GameManager* running = Running();
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(content::FindMode("QuickPlay")->findController(running->GetObject()), running);
  EXPECT_EQ(content::FindMode(kTestMode)->findController(running->GetObject())->Enabled(), false);
  TurnCamera* menuSide = app::MenuSide(engine());
  EXPECT_FALSE(menuSide->isPractice);
  EXPECT_TRUE(menuSide->*kTestFlag.flag);
}

TEST(ModeTable, AGlideWithNoModeChosenStartsNoController) {
  app::CommonOptions options;
  app::GameSetup setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory);
  ASSERT_TRUE(setup.services) << setup.error;
  platform::Engine& engine = *setup.services->engine;
  engine.LoadScene(content::kMainSceneIndex);
  engine.RunFrame(1.0f / 60.0f);
  TurnCamera* menuSide = app::MenuSide(engine);
  ASSERT_NE(menuSide, nullptr);
  menuSide->startTurnMet();
  for (int frame = 0; frame < 600 && menuSide->Gliding(); ++frame)
    engine.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(menuSide->Gliding());
  EXPECT_FALSE(menuSide->Enabled());
  for (match::GameManager* controller : engine.CurrentScene().FindComponents<match::GameManager>(true))
    EXPECT_FALSE(controller->Enabled()) << typeid(*controller).name();
}

}  // namespace
