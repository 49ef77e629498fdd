// The toss and the placement of the striker before a stroke.

#include <gtest/gtest.h>

#include "support/scenario_fixture.hpp"

namespace {

using nlohmann::json;

TEST(Toss, TheWinnerPlaysWhiteAndStrikesFirst) {
  int playerWins = 0;
  for (int seed = 1; seed <= 12; ++seed) {
    const auto run = match_test::RunScenario({{"seed", seed}, {"until", {{"seconds", 2.5}}}});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.Banners().empty());
    const std::string banner = run.Banners().front();
    const bool playerWon = banner == "YOU WON THE TOSS";
    EXPECT_TRUE(playerWon || banner == "OPPONENT WON THE TOSS") << banner;
    playerWins += playerWon ? 1 : 0;
    const json& tags = run.state[playerWon ? "playerPucksTag" : "botPucksTag"];
    EXPECT_EQ(tags, json({"WhitePuck", "RedPuck"})) << seed;
    EXPECT_EQ(run.state[playerWon ? "botPucksTag" : "playerPucksTag"], json({"BlackPuck", "RedPuck"}));
    EXPECT_EQ(run.state["turn"], playerWon ? "PlayerTurn" : "BotTurn");
    // No "YOUR TURN" for the first stroke: the toss leaves previousTurn equal to turn.
    EXPECT_EQ(run.state["previousTurn"], run.state["turn"]);
  }
  // Both outcomes happen (a fair coin over 12 tosses misses one side with probability 1/2048).
  EXPECT_GT(playerWins, 0);
  EXPECT_LT(playerWins, 12);
}

json PlayerFirst(json pucks) {
  return {{"seed", 6},
          {"setup",
           {{"turn", "PlayerTurn"},
            {"previousTurn", "PlayerTurn"},
            {"playerPucksTag", {"WhitePuck", "RedPuck"}},
            {"botPucksTag", {"BlackPuck", "RedPuck"}},
            {"pucks", pucks}}},
          {"until", {{"strokes", 0}}}};  // stop once the first stroke is placed
}

json At(const std::string& name, float x, float z) {
  return {{"name", name}, {"x", x}, {"z", z}};
}

constexpr float kBaselineZ = -2.526f;
constexpr float kStrikerRadius = 0.21f;
constexpr float kPuckRadius = 0.16f;

TEST(Placement, AFreeSpotTakesTheStrikerToTheMarker) {
  const auto run = match_test::RunScenario(PlayerFirst(json::array()));
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_NEAR(run.state["striker"]["x"].get<double>(), 0.0, 1e-4);
  EXPECT_NEAR(run.state["striker"]["y"].get<double>(), 2.696, 1e-3);
  EXPECT_NEAR(run.state["striker"]["z"].get<double>(), kBaselineZ, 1e-4);
}

TEST(Placement, APuckOnTheSpotMovesTheStrikerToTheNearestFreeSpot) {
  // A puck just right of the marker: the nearest spot whose circle clears it lies to the left.
  const float puckX = 0.05f;
  const auto run = match_test::RunScenario(PlayerFirst({At("WhitePuck1", puckX, kBaselineZ)}));
  ASSERT_EQ(run.exitCode, 0);
  const double x = run.state["striker"]["x"];
  const double clear = kStrikerRadius + kPuckRadius;
  EXPECT_LT(x, puckX);
  EXPECT_GE(puckX - x, clear - 1e-3);
  EXPECT_LE(puckX - x, clear + 0.01);  // within a step or two of the nearest
  EXPECT_NEAR(run.state["playerRegionX"].get<double>(), x, 1e-4);
}

TEST(Placement, WithTheBaselineCoveredToOneEndTheStrikerGoesTheOtherWay) {
  json pucks = json::array();
  const char* names[] = {"WhitePuck1", "WhitePuck2", "WhitePuck3", "WhitePuck4",
                         "WhitePuck5", "WhitePuck6", "WhitePuck7"};
  for (int i = 0; i < 7; ++i)
    pucks.push_back(At(names[i], -2.35f + 0.33f * static_cast<float>(i) + 0.1f, kBaselineZ));
  const auto run = match_test::RunScenario(PlayerFirst(pucks));
  ASSERT_EQ(run.exitCode, 0);
  const double x = run.state["striker"]["x"];
  // The last puck sits at x = -0.27; the striker ends to its right, clear of it.
  EXPECT_GE(x, -0.27 + kStrikerRadius + kPuckRadius - 1e-3);
  EXPECT_LE(x, 2.35);
}

TEST(Placement, ACoveredBaselineStillPlacesTheStriker) {
  json pucks = json::array();
  const char* colours[] = {"WhitePuck", "BlackPuck"};
  int placed = 0;
  for (const char* colour : colours) {
    for (int i = 1; i <= 9 && placed < 15; ++i, ++placed) {
      pucks.push_back(At(std::string(colour) + std::to_string(i), -2.35f + 0.33f * static_cast<float>(placed),
                         kBaselineZ));
    }
  }
  const auto run = match_test::RunScenario(PlayerFirst(pucks));
  ASSERT_EQ(run.exitCode, 0);
  // The search gives up and uses the marker's own spot.
  EXPECT_NEAR(run.state["striker"]["x"].get<double>(), 0.0, 1e-4);
  EXPECT_NEAR(run.state["striker"]["z"].get<double>(), kBaselineZ, 1e-4);
}

TEST(Placement, TheOpponentsStrikerWaitsFrozenAboveItsSpot) {
  json scenario = PlayerFirst(json::array());
  scenario["setup"]["turn"] = "BotTurn";
  scenario["setup"]["previousTurn"] = "BotTurn";
  // Placed: the opponent has not begun to lower it.
  const auto run = match_test::RunScenario(scenario);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_NEAR(run.state["striker"]["y"].get<double>(), 3.0, 1e-3);
  EXPECT_NEAR(run.state["striker"]["z"].get<double>(), -kBaselineZ, 1e-4);
}

}  // namespace
