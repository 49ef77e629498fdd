// The simulator's tools build the table they were asked for without writing the player's stored
// equipment choice (a tool run with --data-dir uses the player's own store).

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "app/common/game_services.hpp"
#include "app/sim/opponent_tools.hpp"
#include "app/sim/scenario.hpp"
#include "app/sim/scenario_runner.hpp"
#include "app/sim/table_printer.hpp"
#include "match/tags.hpp"
#include "platform/core/scene.hpp"
#include "record/pref_keys.hpp"

namespace app {
namespace {

struct Equipment {
  int board;
  int striker;
  int puckSet;
};

struct ToolCase {
  const char* name;
  Equipment asked;  // what the tool's run is to play with
  // Runs the tool on the services; returns its exit code.
  std::function<int(GameServices& services, const Equipment& asked)> run;
};

void PrintTo(const ToolCase& c, std::ostream* os) {
  *os << c.name;
}

int RunScenario(GameServices& services, const nlohmann::json& document) {
  ScenarioParse parsed = ParseScenario(document);
  if (!parsed.scenario) {
    ADD_FAILURE() << "scenario refused: " << (parsed.errors.empty() ? "" : parsed.errors.front());
    return -1;
  }
  std::ostringstream out;
  ScenarioRunner runner(*parsed.scenario, services, out);
  return runner.Run();
}

const ToolCase kTools[] = {
    {"PrintTable",
     {5, 4, 0},
     [](GameServices& services, const Equipment& asked) {
       std::ostringstream out;
       std::ostringstream err;
       return PrintTable(services, asked.board, asked.striker, asked.puckSet, out, err);
     }},
    {"Scenario",
     {7, 6, 0},
     [](GameServices& services, const Equipment& asked) {
       return RunScenario(services, {{"board", asked.board},
                                     {"striker", asked.striker},
                                     {"puckSet", asked.puckSet},
                                     {"until", {{"strokes", 0}}}});
     }},
    // Presets of the equipment keys choose the run's equipment too, and are not written either.
    {"ScenarioPresets",
     {8, 5, 0},
     [](GameServices& services, const Equipment& asked) {
       return RunScenario(
           services,
           {{"board", 1},
            {"prefs",
             {{"MyCarromBoard", asked.board}, {"MyStriker", asked.striker}, {"MyPuckSet", asked.puckSet}}},
            {"until", {{"strokes", 0}}}});
     }},
    // The bench picks only the board: the striker and puck set are the stored ones.
    {"ReboundBench",
     {6, 1, 1},
     [](GameServices& services, const Equipment& asked) {
       ReboundBenchOptions options;
       options.board = asked.board;
       options.timeLimit = 0.5;
       std::ostringstream out;
       // Cut short: only the table it plays on matters here, not whether the bench finished.
       RunReboundBench(services, options, out, 1.0f / 60.0f);
       return 0;
     }},
};

class ToolEquipmentTest : public testing::TestWithParam<ToolCase> {};

TEST_P(ToolEquipmentTest, BuildsTheAskedTableAndLeavesTheStoredChoice) {
  const ToolCase& c = GetParam();
  CommonOptions options;
  GameSetup setup = MakeGameServices(options, PrefsPlace::kInMemory, Looks::kNone);
  ASSERT_TRUE(setup.services) << setup.error;
  GameServices& services = *setup.services;
  // The player's choice, as the equipment screen stored it.
  const Equipment stored{2, 1, 1};
  ASSERT_TRUE(record::SetPref(*services.prefs, record::kMyCarromBoard, stored.board));
  ASSERT_TRUE(record::SetPref(*services.prefs, record::kMyStriker, stored.striker));
  ASSERT_TRUE(record::SetPref(*services.prefs, record::kMyPuckSet, stored.puckSet));

  EXPECT_EQ(c.run(services, c.asked), 0);

  platform::Scene& scene = services.engine->CurrentScene();
  platform::Object* board = scene.FindWithTag(match::tags::kFullBoard);
  platform::Object* pucks = scene.FindWithTag(match::tags::kAllPucks);
  platform::Object* dummy = scene.FindWithTag(match::tags::kDummyStriker);
  ASSERT_NE(board, nullptr);
  ASSERT_NE(pucks, nullptr);
  ASSERT_NE(dummy, nullptr);
  EXPECT_EQ(board->Name(), "CarromBoard" + std::to_string(c.asked.board));
  EXPECT_EQ(dummy->Name(), "Striker" + std::to_string(c.asked.striker));  // a copy of the table's striker
  EXPECT_EQ(pucks->Name(), "PuckSet" + std::to_string(c.asked.puckSet));

  EXPECT_EQ(record::GetPref(*services.prefs, record::kMyCarromBoard), stored.board);
  EXPECT_EQ(record::GetPref(*services.prefs, record::kMyStriker), stored.striker);
  EXPECT_EQ(record::GetPref(*services.prefs, record::kMyPuckSet), stored.puckSet);
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolEquipmentTest, testing::ValuesIn(kTools),
                         [](const testing::TestParamInfo<ToolCase>& param) { return param.param.name; });

}  // namespace
}  // namespace app
