// The end of a Quick Play board: the result, the award, the statistics, the count-up of the score
// and the review request.

#include <gtest/gtest.h>

#include "support/scenario_fixture.hpp"

namespace {

using match_test::Drop;
using match_test::Off;
using match_test::QuietStroke;
using match_test::StrikerFoul;
using nlohmann::json;

/// The player (white) is about to pocket the last white with the red already covered by
/// `coveredBy`; `blacksLeft` of the opponent's pucks remain.
json WinningShot(int blacksLeft, const char* coveredBy, json prefs = json::object()) {
  json pucks = json::array({Off("RedPuck"), Drop("WhitePuck1", 0)});
  for (int i = 2; i <= 9; ++i)
    pucks.push_back(Off("WhitePuck" + std::to_string(i)));
  for (int i = blacksLeft + 1; i <= 9; ++i)
    pucks.push_back(Off("BlackPuck" + std::to_string(i)));
  return {{"seed", 4},
          {"board", 0},  // score bonus 1
          {"prefs", prefs},
          {"setup",
           {{"turn", "PlayerTurn"},
            {"previousTurn", "PlayerTurn"},
            {"playerPucksTag", {"WhitePuck", "RedPuck"}},
            {"botPucksTag", {"BlackPuck", "RedPuck"}},
            {"isBreak", false},
            {"isBreakComplete", true},
            {"redCoveredBy", coveredBy},
            {"pucks", pucks}}},
          {"strokes", {QuietStroke()}},
          {"until", "gameOver"}};
}

int PrefWritten(const match_test::Run& run, const std::string& key) {
  int value = -1;
  for (const auto& event : run.Of("pref")) {
    if (event["key"] == key)
      value = event["value"];
  }
  return value;
}

TEST(GameOver, AWinCountsTheAwardUpOneAFrame) {
  const auto run = match_test::RunScenario(WinningShot(5, "Player", {{"TarravelScore", 100}}));
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.Of("gameOver").size(), 1u);
  EXPECT_EQ(run.Of("gameOver")[0]["hasWon"], true);
  EXPECT_EQ(run.Of("gameOver")[0]["title"], "YOU WON !");
  // 5 of the opponent's pucks left + 4 + 3 for the red covered by the player = 12.
  EXPECT_EQ(PrefWritten(run, "TarravelScore"), 112);
  EXPECT_EQ(run.Of("scoreShown")[0]["value"], 112);
  EXPECT_EQ(PrefWritten(run, "QuickPlayWon"), 1);
  EXPECT_EQ(PrefWritten(run, "QuickPlayLost"), -1);
  // One frame per point, at 60 frames a second.
  const double countUp =
      run.Of("scoreShown")[0]["t"].get<double>() - run.Of("gameOver")[0]["t"].get<double>();
  EXPECT_NEAR(countUp, 12.0 / 60.0, 0.5 / 60.0);
  std::vector<std::string> usage;
  for (const auto& event : run.Of("usage"))
    usage.push_back(event["text"]);
  EXPECT_EQ(usage,
            (std::vector<std::string>{"MENU LOADED", "STARTING QUICKPLAY", "QUICK PLAY OVER", "GAME WON"}));
}

TEST(GameOver, ARedCoveredByTheOpponentEarnsNoBonus) {
  const auto run = match_test::RunScenario(WinningShot(5, "Bot"));
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(PrefWritten(run, "TarravelScore"), 9);
}

TEST(GameOver, ALossLeavesTheScoreAndCountsNothingUp) {
  // The opponent (black) pockets its last black with the red covered.
  json pucks = json::array({Off("RedPuck"), Drop("BlackPuck1", 2)});
  for (int i = 2; i <= 9; ++i)
    pucks.push_back(Off("BlackPuck" + std::to_string(i)));
  const json scenario = {{"seed", 4},
                         {"prefs", {{"TarravelScore", 40}}},
                         {"setup",
                          {{"turn", "BotTurn"},
                           {"previousTurn", "BotTurn"},
                           {"playerPucksTag", {"WhitePuck", "RedPuck"}},
                           {"botPucksTag", {"BlackPuck", "RedPuck"}},
                           {"isBreak", false},
                           {"isBreakComplete", true},
                           {"redCoveredBy", "Bot"},
                           {"pucks", pucks}}},
                         {"strokes", {QuietStroke()}},
                         {"until", "gameOver"}};
  const auto run = match_test::RunScenario(scenario);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.Of("gameOver")[0]["hasWon"], false);
  EXPECT_EQ(run.Of("gameOver")[0]["title"], "YOU LOST !");
  EXPECT_EQ(PrefWritten(run, "TarravelScore"), -1);
  EXPECT_EQ(PrefWritten(run, "QuickPlayLost"), 1);
  EXPECT_EQ(run.Of("scoreShown")[0]["value"], 40);
  EXPECT_NEAR(run.Of("scoreShown")[0]["t"].get<double>() - run.Of("gameOver")[0]["t"].get<double>(), 0.0,
              1.5 / 60.0);
  EXPECT_EQ(run.reviewRequests, 0);
}

struct RatingCase {
  const char* name;
  int tournamentsWon;
  int engagement;
  int requests;
};

void PrintTo(const RatingCase& c, std::ostream* os) {
  *os << c.name;
}

class Rating : public ::testing::TestWithParam<RatingCase> {};

TEST_P(Rating, AWonMatchAsksForAReviewAboveAThousand) {
  // E = 50 x tournaments won - 5 x 2 Quick Play losses + 10 for the Quick Play win this match adds
  // before the rating is computed + engagement.
  const auto run = match_test::RunScenario(WinningShot(5, "Player",
                                                       {{"TournamentsWon", GetParam().tournamentsWon},
                                                        {"QuickPlayLost", 2},
                                                        {"PlayerEngagement", GetParam().engagement}}));
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.reviewRequests, GetParam().requests);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, Rating,
                         ::testing::Values(RatingCase{"E1250", 25, 0, 1}, RatingCase{"E1001", 20, 1, 1},
                                           RatingCase{"E1000", 20, 0, 0}, RatingCase{"E0", 0, 0, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
