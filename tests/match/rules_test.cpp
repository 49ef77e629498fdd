// The rules after a shot, row by row, through the real sensors: pucks are dropped into pockets as
// the stroke starts, the stroke itself touches nothing, and the rules run once the table is at rest.

#include <gtest/gtest.h>

#include "support/scenario_fixture.hpp"

namespace {

using match_test::Drop;
using match_test::Off;
using match_test::QuietStroke;
using match_test::StrikerFoul;
using nlohmann::json;

struct RuleCase {
  const char* name;
  const char* turn;  // side to strike
  json extraSetup;   // merged into the setup
  json pucks;        // puck placements
  json stroke;
  std::vector<std::string> banners;   // after the toss banner
  std::vector<std::string> returned;  // names, in order
  const char* nextTurn;
  const char* redCoveredBy;
  bool missedBefore;
  bool redCoverNeeded;
  int whiteCount;  // white count left after the rules
};

void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << c.name;
}

// The player plays white, the opponent black, in every row.
const RuleCase kRows[] = {
    {"StrikerWithRedPending",
     "PlayerTurn",
     {{"RedCoverNeeded", true}},
     {Off("RedPuck"), Drop("WhitePuck1", 1)},
     StrikerFoul(),
     {"FOUL! STRIKER POCKETED"},
     {"RedPuck", "WhitePuck1"},
     "BotTurn",
     "",
     false,
     false,
     0},
    {"StrikerWithTwoOwnPucks",
     "PlayerTurn",
     {},
     {Drop("WhitePuck1", 0), Drop("WhitePuck2", 1)},
     StrikerFoul(),
     {"FOUL! STRIKER POCKETED"},
     {"WhitePuck1"},
     "BotTurn",
     "",
     false,
     false,
     0},
    {"PlayerCoversRed",
     "PlayerTurn",
     {{"RedCoverNeeded", true}},
     {Off("RedPuck"), Drop("WhitePuck1", 0)},
     QuietStroke(),
     {},
     {},
     "PlayerTurn",
     "Player",
     false,
     false,
     0},
    {"PlayerOwnColour",
     "PlayerTurn",
     {},
     {Drop("WhitePuck1", 0)},
     QuietStroke(),
     {},
     {},
     "PlayerTurn",
     "",
     false,
     false,
     0},
    {"PlayerFailsToCover",
     "PlayerTurn",
     {{"RedCoverNeeded", true}},
     {Off("RedPuck")},
     QuietStroke(),
     {"FAILED TO COVER RED"},
     {"RedPuck"},
     "BotTurn",
     "",
     false,
     false,
     0},
    {"PlayerPocketsNothing",
     "PlayerTurn",
     {},
     json::array(),
     QuietStroke(),
     {},
     {},
     "BotTurn",
     "",
     false,
     false,
     0},
    {"PlayerPocketsOnlyTheOtherColour",
     "PlayerTurn",
     {},
     {Drop("BlackPuck1", 3)},
     QuietStroke(),
     {},
     {},
     "BotTurn",
     "",
     false,
     false,
     0},
    {"PlayerRedAlone",
     "PlayerTurn",
     {},
     {Drop("RedPuck", 0)},
     QuietStroke(),
     {"RED NEEDS TO BE COVERED"},
     {},
     "PlayerTurn",
     "",
     false,
     true,
     0},
    {"PlayerRedWithOwn",
     "PlayerTurn",
     {},
     {Drop("RedPuck", 0), Drop("WhitePuck1", 1)},
     QuietStroke(),
     {},
     {},
     "PlayerTurn",
     "Player",
     false,
     false,
     0},
    {"BotCoversRed",
     "BotTurn",
     {{"RedCoverNeeded", true}, {"missedBefore", true}},
     {Off("RedPuck"), Drop("BlackPuck1", 2)},
     QuietStroke(),
     {},
     {},
     "BotTurn",
     "Bot",
     false,
     false,
     0},
    {"BotOwnColour",
     "BotTurn",
     {{"missedBefore", true}},
     {Drop("BlackPuck1", 2)},
     QuietStroke(),
     {},
     {},
     "BotTurn",
     "",
     false,
     false,
     0},
    {"BotFailsToCover",
     "BotTurn",
     {{"RedCoverNeeded", true}},
     {Off("RedPuck")},
     QuietStroke(),
     {},
     {"RedPuck"},
     "PlayerTurn",
     "",
     true,
     false,
     0},
    {"BotPocketsNothing",
     "BotTurn",
     {},
     json::array(),
     QuietStroke(),
     {},
     {},
     "PlayerTurn",
     "",
     true,
     false,
     0},
    {"BotRedAlone",
     "BotTurn",
     {{"missedBefore", true}},
     {Drop("RedPuck", 2)},
     QuietStroke(),
     {},
     {},
     "BotTurn",
     "",
     false,
     true,
     0},
    {"BotStrikerFoulKeepsMissedBefore",
     "BotTurn",
     {{"missedBefore", true}},
     {Drop("BlackPuck1", 3)},
     StrikerFoul(),
     {"FOUL! STRIKER POCKETED"},
     {"BlackPuck1"},
     "PlayerTurn",
     "",
     true,
     false,
     0},
    // The red with no own puck leaves the colour counts alone: a puck of the other side's colour
    // pocketed with it stays counted until the next resolution.
    {"RedAloneKeepsColourCounts",
     "PlayerTurn",
     {},
     {Drop("RedPuck", 0), Drop("BlackPuck2", 3)},
     QuietStroke(),
     {"RED NEEDS TO BE COVERED"},
     {},
     "PlayerTurn",
     "",
     false,
     true,
     0},
};

class RuleTable : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleTable, ResolvesAsTheRulesSay) {
  const RuleCase& row = GetParam();
  json setup = {{"turn", row.turn},
                {"previousTurn", row.turn},
                {"playerPucksTag", {"WhitePuck", "RedPuck"}},
                {"botPucksTag", {"BlackPuck", "RedPuck"}},
                {"isBreak", false},
                {"isBreakComplete", true},
                {"pucks", row.pucks}};
  if (row.extraSetup.is_object())
    setup.update(row.extraSetup);
  const json scenario = {
      {"seed", 5}, {"setup", setup}, {"strokes", {row.stroke}}, {"until", {{"strokes", 1}}}};
  const match_test::Run run = match_test::RunScenario(scenario);
  ASSERT_EQ(run.exitCode, 0);

  std::vector<std::string> banners = run.Banners();
  ASSERT_FALSE(banners.empty());
  banners.erase(banners.begin());  // the toss
  std::erase(banners, "YOUR TURN");
  EXPECT_EQ(banners, row.banners);
  std::vector<std::string> returned;
  for (const auto& event : run.Of("returned"))
    returned.push_back(event["name"]);
  EXPECT_EQ(returned, row.returned);
  for (const std::string& name : row.returned)
    EXPECT_EQ(run.Puck(name)["active"], true) << name;
  EXPECT_EQ(run.state["turn"], row.nextTurn);
  EXPECT_EQ(run.state["redCoveredBy"], row.redCoveredBy);
  EXPECT_EQ(run.state["missedBefore"], row.missedBefore);
  EXPECT_EQ(run.state["counters"]["RedCoverNeeded"], row.redCoverNeeded);
  EXPECT_EQ(run.state["counters"]["StrikerPocketed"], false);
  EXPECT_EQ(run.state["counters"]["whitePuckCount"], row.whiteCount);
}

INSTANTIATE_TEST_SUITE_P(Rows, RuleTable, ::testing::ValuesIn(kRows),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

namespace {

json BaseSetup(const char* turn) {
  return {{"turn", turn},
          {"previousTurn", turn},
          {"playerPucksTag", {"WhitePuck", "RedPuck"}},
          {"botPucksTag", {"BlackPuck", "RedPuck"}},
          {"isBreak", false},
          {"isBreakComplete", true}};
}

json AllOff(const char* colour, int keep) {
  json pucks = json::array();
  for (int i = keep + 1; i <= 9; ++i)
    pucks.push_back(Off(std::string(colour) + std::to_string(i)));
  return pucks;
}

TEST(LastPuck, FinishingAColourWithTheRedOnTheBoardBringsItBack) {
  json setup = BaseSetup("PlayerTurn");
  setup["pucks"] = AllOff("WhitePuck", 1);
  setup["pucks"].push_back(Drop("WhitePuck1", 0));
  const auto run = match_test::RunScenario(
      {{"seed", 2}, {"setup", setup}, {"strokes", {QuietStroke()}}, {"until", {{"strokes", 1}}}});
  ASSERT_EQ(run.exitCode, 0);
  auto banners = run.Banners();
  EXPECT_NE(std::find(banners.begin(), banners.end(), "FOUL! RED MUST BE POCKETED"), banners.end());
  EXPECT_EQ(run.Puck("WhitePuck1")["active"], true);
  EXPECT_EQ(run.state["turn"], "PlayerTurn");  // the pocketed white still counts as an own puck
}

TEST(LastPuck, TheOpponentFinishingItsColourGetsNoBanner) {
  json setup = BaseSetup("BotTurn");
  setup["pucks"] = AllOff("BlackPuck", 1);
  setup["pucks"].push_back(Drop("BlackPuck1", 3));
  const auto run = match_test::RunScenario(
      {{"seed", 2}, {"setup", setup}, {"strokes", {QuietStroke()}}, {"until", {{"strokes", 1}}}});
  ASSERT_EQ(run.exitCode, 0);
  auto banners = run.Banners();
  EXPECT_EQ(std::find(banners.begin(), banners.end(), "FOUL! RED MUST BE POCKETED"), banners.end());
  EXPECT_EQ(run.Puck("BlackPuck1")["active"], true);
}

TEST(LastPuck, TheRedAndTheLastPuckInOneShotEndTheBoard) {
  json setup = BaseSetup("PlayerTurn");
  setup["pucks"] = AllOff("WhitePuck", 1);
  setup["pucks"].push_back(Drop("WhitePuck1", 0));
  setup["pucks"].push_back(Drop("RedPuck", 1));
  const auto run = match_test::RunScenario(
      {{"seed", 2}, {"board", 0}, {"setup", setup}, {"strokes", {QuietStroke()}}, {"until", "gameOver"}});
  ASSERT_EQ(run.exitCode, 0);
  auto banners = run.Banners();
  EXPECT_EQ(std::find(banners.begin(), banners.end(), "FOUL! RED MUST BE POCKETED"), banners.end());
  ASSERT_EQ(run.Of("gameOver").size(), 1u);
  EXPECT_EQ(run.Of("gameOver")[0]["hasWon"], true);
  EXPECT_EQ(run.state["redCoveredBy"], "Player");
  // Nine blacks left, plus 4, plus 3 for the red the player covered, on a board with bonus 1.
  EXPECT_EQ(run.Of("scoreShown")[0]["value"], 16);
}

}  // namespace
