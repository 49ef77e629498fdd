#include <gtest/gtest.h>

#include "support/scenario_fixture.hpp"

namespace {

using nlohmann::json;

TEST(Pockets, APuckPutAtAPocketFallsInOnce) {
  const json scenario = {
      {"seed", 3},
      {"setup",
       {{"turn", "PlayerTurn"},
        {"previousTurn", "PlayerTurn"},
        {"playerPucksTag", {"WhitePuck", "RedPuck"}},
        {"botPucksTag", {"BlackPuck", "RedPuck"}},
        {"isBreak", false},
        {"isBreakComplete", true},
        {"pucks",
         {{{"name", "WhitePuck1"}, {"at", "pocket:0"}}, {{"name", "BlackPuck1"}, {"at", "pocket:3"}}}}}},
      {"strokes", {{{"x", 0.0}, {"angle", 0.0}, {"strength", 300.0}}}},
      {"until", {{"strokes", 1}}}};
  const match_test::Run run = match_test::RunScenario(scenario);
  ASSERT_EQ(run.exitCode, 0);
  std::vector<std::string> pocketed;
  for (const auto& event : run.Of("pocketed"))
    pocketed.push_back(event["name"]);
  EXPECT_EQ(pocketed, (std::vector<std::string>{"WhitePuck1", "BlackPuck1"}));
  EXPECT_EQ(run.Puck("WhitePuck1")["active"], false);
  EXPECT_EQ(run.Puck("BlackPuck1")["active"], false);
}

}  // namespace
