// Pucks that leave the table: the floor holds them and puts them back once everything has stopped.

#include <gtest/gtest.h>

#include "scenario_fixture.hpp"

namespace {

using nlohmann::json;

TEST(Floor, PucksOffTheTableComeBackInLandingOrder) {
  // Two pucks put beyond the rails fall to the floor, the nearer-to-the-floor one first.
  const json scenario = {{"seed", 7},
                         {"setup",
                          {{"turn", "PlayerTurn"},
                           {"previousTurn", "PlayerTurn"},
                           {"isBreak", false},
                           {"isBreakComplete", true},
                           {"pucks", {{{"name", "WhitePuck3"}, {"x", 5.0}, {"z", 0.0}}, {{"name", "BlackPuck5"}, {"x", -5.5}, {"z", 1.0}}}}}},
                         {"until", {{"seconds", 8.0}}}};
  const auto run = match_test::RunScenario(scenario);
  ASSERT_EQ(run.exitCode, 0);
  const auto floor = run.Of("floor");
  ASSERT_EQ(floor.size(), 2u);
  const auto returned = run.Of("returned");
  ASSERT_EQ(returned.size(), 2u);
  EXPECT_EQ(returned[0]["name"], floor[0]["name"]);
  EXPECT_EQ(returned[1]["name"], floor[1]["name"]);
  for (const auto& event : returned) {
    // Back on the table near the centre (the rack holds the centre, so a spot close by).
    EXPECT_LE(std::abs(event["x"].get<double>()), 1.0);
    EXPECT_LE(std::abs(event["z"].get<double>()), 1.0);
    const json puck = run.Puck(event["name"]);
    EXPECT_EQ(puck["active"], true);
  }
  // Each is returned about a second after everything has stopped, one a physics step apart.
  EXPECT_GT(returned[0]["t"].get<double>() - floor[1]["t"].get<double>(), 1.0);
  EXPECT_NEAR(returned[1]["t"].get<double>() - returned[0]["t"].get<double>(), 0.02, 0.021);
}

}  // namespace
