// Free Style through the real table: the points of a shot and the striker's penalty, who strikes
// next, the end of the board with its award, the info panel and the scoreboard, play again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/game_manager.hpp"
#include "match/puck_features.hpp"
#include "match/striker_refs.hpp"
#include "match/tags.hpp"
#include "modes/free_style_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/ui/image.hpp"
#include "record/pref_keys.hpp"
#include "support/mode_game.hpp"
#include "support/scenario_fixture.hpp"

namespace {

using match_test::Drop;
using match_test::Off;
using match_test::QuietStroke;
using match_test::StrikerFoul;
using nlohmann::json;

/// The last value a stored key was written with in the run, or -1 when it was never written.
int LastWritten(const match_test::Run& run, const std::string& key) {
  int value = -1;
  for (const auto& event : run.Of("pref")) {
    if (event["key"] == key)
      value = event["value"];
  }
  return value;
}

/// A Free Style board after its opening: `side` to strike with the points given, `pucks` set up.
json FreeStyleBoard(const char* side, int playerPoints, int botPoints, json pucks, json strokes, json until,
                    int board = 1) {
  return {{"mode", "FreeStyle"},
          {"seed", 4},
          {"board", board},
          {"setup",
           {{"turn", side},
            {"previousTurn", side},
            {"isBreak", false},
            {"isBreakComplete", true},
            {"playerPoints", playerPoints},
            {"botPoints", botPoints},
            {"pucks", pucks}}},
          {"strokes", strokes},
          {"until", until}};
}

// ---- One shot ------------------------------------------------------------------------------------

struct ShotCase {
  const char* name;
  const char* side;  // who strikes
  int pointsBefore;  // of the side that strikes; the other side has 50
  std::vector<const char*> pocketed;
  bool strikerFoul;
  int pointsAfter;
  const char* nextTurn;
};

void PrintTo(const ShotCase& c, std::ostream* os) {
  *os << c.name;
}

class FreeStyleShot : public ::testing::TestWithParam<ShotCase> {};

TEST_P(FreeStyleShot, ScoresThePocketedPucksAndDecidesWhoStrikesNext) {
  const ShotCase& c = GetParam();
  const bool player = std::string(c.side) == match::kPlayerTurn;
  json pucks = json::array();
  for (const char* name : c.pocketed)
    pucks.push_back(Drop(name, 1));
  const json stroke = c.strikerFoul ? StrikerFoul() : QuietStroke();
  const auto run = match_test::RunScenario(FreeStyleBoard(
      c.side, player ? c.pointsBefore : 50, player ? 50 : c.pointsBefore, pucks, {stroke}, {{"strokes", 1}}));
  ASSERT_EQ(run.exitCode, 0);
  const json& state = run.state;
  EXPECT_EQ(state[player ? "playerPoints" : "botPoints"], c.pointsAfter);
  EXPECT_EQ(state[player ? "botPoints" : "playerPoints"], 50);
  EXPECT_EQ(state["turn"], c.nextTurn);
  // The scoreboard shows what the controller holds.
  ASSERT_FALSE(run.Of("points").empty());
  const json shown = run.Of("points").back();
  EXPECT_EQ(shown["player"], std::to_string(state["playerPoints"].get<int>()));
  EXPECT_EQ(shown["bot"], std::to_string(state["botPoints"].get<int>()));
  // Nothing ever comes back to the table, and no red waits for a cover.
  EXPECT_TRUE(run.Of("returned").empty());
  for (const char* name : c.pocketed)
    EXPECT_EQ(run.Puck(name)["active"], false) << name;
  EXPECT_EQ(state["counters"]["RedCoverNeeded"], false);
  EXPECT_EQ(state["counters"]["whitePuckCount"], 0);
  const std::vector<std::string> banners = run.Banners();
  const bool foulShown = std::find(banners.begin(), banners.end(), "FOUL! STRIKER POCKETED") != banners.end();
  EXPECT_EQ(foulShown, c.strikerFoul);
  for (const char* cover : {"RED NEEDS TO BE COVERED", "FAILED TO COVER RED", "FOUL! RED MUST BE POCKETED"})
    EXPECT_EQ(std::find(banners.begin(), banners.end(), cover), banners.end()) << cover;
  // The opponent's aim after its shot: it missed when it pocketed nothing.
  if (!player) {
    EXPECT_EQ(state["missedBefore"], c.pocketed.empty() && !c.strikerFoul);
  }
  // Only the player's pucks count in the player's record.
  const int total = LastWritten(run, "TotalPucksPocketed");
  if (player) {
    EXPECT_EQ(total, static_cast<int>(c.pocketed.size()));
  } else {
    EXPECT_EQ(total, -1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeStyleShot,
    ::testing::Values(
        ShotCase{"AWhiteIsTen", "PlayerTurn", 0, {"WhitePuck3"}, false, 10, "PlayerTurn"},
        ShotCase{"ABlackIsFive", "PlayerTurn", 20, {"BlackPuck3"}, false, 25, "PlayerTurn"},
        ShotCase{"TheRedAloneIsThirtyAndNeedsNoCover", "PlayerTurn", 0, {"RedPuck"}, false, 30, "PlayerTurn"},
        ShotCase{"EveryColourAtOnce",
                 "PlayerTurn",
                 5,
                 {"WhitePuck3", "WhitePuck4", "BlackPuck3", "RedPuck"},
                 false,
                 5 + 10 + 10 + 5 + 30,
                 "PlayerTurn"},
        ShotCase{"NothingPassesTheTurn", "PlayerTurn", 40, {}, false, 40, "BotTurn"},
        ShotCase{"TheStrikerWithAWhiteIsMinusTen", "PlayerTurn", 25, {"WhitePuck3"}, true, 15, "BotTurn"},
        ShotCase{"TheStrikerAtFivePointsLeavesZero", "PlayerTurn", 5, {}, true, 0, "BotTurn"},
        ShotCase{"TheStrikerWithTheRedStillGains", "PlayerTurn", 0, {"RedPuck"}, true, 10, "BotTurn"},
        ShotCase{"TheOpponentScoresAWhiteToo", "BotTurn", 0, {"WhitePuck3"}, false, 10, "BotTurn"},
        ShotCase{"TheOpponentScoresABlack", "BotTurn", 10, {"BlackPuck3"}, false, 15, "BotTurn"},
        ShotCase{"TheOpponentMisses", "BotTurn", 10, {}, false, 10, "PlayerTurn"},
        ShotCase{"TheOpponentsStrikerAtFiveLeavesZero", "BotTurn", 5, {}, true, 0, "PlayerTurn"}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- The end of the board ------------------------------------------------------------------------

struct EndCase {
  const char* name;
  int board;         // catalogue index: 1 has the bonus 1, 0 has 1.5
  int playerBefore;  // the player pockets the last puck, a white (10)
  int botPoints;
  bool won;
  int award;  // -1: no award written
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class FreeStyleEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(FreeStyleEnd, MorePointsWinTheHalvedDifferencePlusFourAndAHalfTimesTheBonus) {
  const EndCase& c = GetParam();
  json pucks = json::array({Off("RedPuck"), Drop("WhitePuck1", 0)});
  for (int i = 2; i <= 9; ++i)
    pucks.push_back(Off("WhitePuck" + std::to_string(i)));
  for (int i = 1; i <= 9; ++i)
    pucks.push_back(Off("BlackPuck" + std::to_string(i)));
  json scenario =
      FreeStyleBoard("PlayerTurn", c.playerBefore, c.botPoints, pucks, {QuietStroke()}, "gameOver", c.board);
  scenario["prefs"] = {{"TarravelScore", 100}};
  const auto run = match_test::RunScenario(scenario);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.Of("gameOver").size(), 1u);
  EXPECT_EQ(run.Of("gameOver")[0]["hasWon"], c.won);
  EXPECT_EQ(run.state["hasWon"], c.won);
  EXPECT_EQ(run.state["playerPoints"], c.playerBefore + 10);
  EXPECT_EQ(LastWritten(run, "TarravelScore"), c.award < 0 ? -1 : 100 + c.award);
  EXPECT_EQ(run.Of("scoreShown")[0]["value"], 100 + (c.award < 0 ? 0 : c.award));
  EXPECT_EQ(LastWritten(run, "FreeStyleWon"), c.won ? 1 : -1);
  EXPECT_EQ(LastWritten(run, "FreeStyleLost"), c.won ? -1 : 1);
  EXPECT_EQ(LastWritten(run, "FreeStylePlayed"), 1);
  std::vector<std::string> usage;
  for (const auto& event : run.Of("usage"))
    usage.push_back(event["text"]);
  EXPECT_EQ(usage, (std::vector<std::string>{"MENU LOADED", "FREE STYLE STARTING", "FREE STYLE OVER",
                                             c.won ? "GAME WON" : "GAME LOST"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, FreeStyleEnd,
                         ::testing::Values(
                             // 120 to 75: 45 halves to 22, plus 4.5 is 26.5, 26 on the bonus 1.
                             EndCase{"ADifferenceOfFortyFive", 0, 110, 75, true, 26},
                             // 41 to 40: 1 halves to 0, plus 4.5, 4.
                             EndCase{"ALeadOfOne", 0, 31, 40, true, 4},
                             // 61 to 30: 31 halves to 15, plus 4.5 is 19.5, times 1.5 is 29.25, 29.
                             EndCase{"TheBoardsBonus", 4, 51, 30, true, 29},
                             EndCase{"EqualPointsLose", 0, 70, 80, false, -1},
                             EndCase{"FewerPointsLose", 0, 0, 80, false, -1}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- The match screen and play again ------------------------------------------------------------

class FreeStyleGame : public match_test::ModeGame {
 protected:
  [[nodiscard]] std::string Mode() const override { return "FreeStyle"; }
  modes::FreeStyleManager& Manager() { return *dynamic_cast<modes::FreeStyleManager*>(Running()); }
  match::StrikerRefs& Refs() { return *Manager().strf.Get(); }
  std::string SpriteOf(const platform::Ref<platform::Object>& image) {
    return image.Get()->GetComponentInChildren<platform::ui::Image>(true)->sprite;
  }
};

TEST_F(FreeStyleGame, TheInfoPanelShowsThePuckSetForFiveSecondsAndTheScoreboardStays) {
  modes::FreeStyleManager& manager = Manager();
  const std::vector<std::string> any{"WhitePuck", "RedPuck", "BlackPuck"};
  EXPECT_EQ(manager.playerPucksTag, any);
  EXPECT_EQ(manager.botPucksTag, (std::vector<std::string>{"BlackPuck", "RedPuck", "WhitePuck"}));
  match::StrikerRefs& refs = Refs();
  ASSERT_TRUE(refs.freeStyleInfo.Get() != nullptr && refs.gameInfoImage.Get() != nullptr);
  EXPECT_TRUE(refs.freeStyleInfo->ActiveSelf());
  EXPECT_TRUE(refs.gameInfoImage->ActiveSelf());
  EXPECT_FALSE(refs.puckImg->ActiveSelf());
  EXPECT_EQ(refs.playerPointsText->text, "0");
  EXPECT_EQ(refs.botPointsText->text, "0");
  const auto* features = manager.allPucks->GetComponent<match::PuckFeatures>();
  ASSERT_NE(features, nullptr);
  EXPECT_EQ(SpriteOf(refs.whitePuckImg), features->whitePuck);
  EXPECT_EQ(SpriteOf(refs.redPuckImg), features->redPuck);
  EXPECT_EQ(SpriteOf(refs.blackPuckImg), features->blackPuck);
  EXPECT_NE(features->whitePuck, features->blackPuck);
  const double shownAt = engine().GetTime().gameTime;
  EXPECT_TRUE(RunUntil([&] { return !refs.freeStyleInfo->ActiveSelf(); }, 10.0));
  EXPECT_NEAR(engine().GetTime().gameTime - shownAt, modes::FreeStyleManager::kInfoSeconds, 0.1);
  EXPECT_TRUE(refs.gameInfoImage->ActiveSelf());
}

TEST_F(FreeStyleGame, PlayAgainZeroesThePointsCountsTheMatchAndTossesAgain) {
  modes::FreeStyleManager& manager = Manager();
  manager.SetPoints(40, 25);
  EXPECT_EQ(Refs().playerPointsText->text, "40");
  EXPECT_EQ(Refs().botPointsText->text, "25");
  manager.turn.clear();
  manager.PlayAgainFromPanel();
  EXPECT_EQ(manager.playerPoints, 0);
  EXPECT_EQ(manager.botPoints, 0);
  EXPECT_EQ(Refs().playerPointsText->text, "0");
  EXPECT_EQ(record::GetPref(manager.Prefs(), record::kFreeStylePlayed), 2);
  // The rack comes back and a new toss gives the turn.
  EXPECT_TRUE(RunUntil([&] { return !manager.turn.empty(); }, 10.0));
  EXPECT_EQ(manager.playerPucksTag, (std::vector<std::string>{"WhitePuck", "RedPuck", "BlackPuck"}));
}

TEST_F(FreeStyleGame, PointsNeverGoBelowZero) {
  Manager().SetPoints(-15, -1);
  EXPECT_EQ(Manager().playerPoints, 0);
  EXPECT_EQ(Refs().botPointsText->text, "0");
}

// Another mode shows neither Free Style panel.
class QuickPlayWithoutFreeStyle : public match_test::ModeGame {
 protected:
  [[nodiscard]] std::string Mode() const override { return "QuickPlay"; }
};

TEST_F(QuickPlayWithoutFreeStyle, ShowsNoFreeStylePanel) {
  auto* refsObject = engine().CurrentScene().FindWithTag(match::tags::kDummyStrikerRefs);
  ASSERT_NE(refsObject, nullptr);
  auto* refs = refsObject->GetComponent<match::StrikerRefs>();
  for (int frame = 0; frame < 60; ++frame)
    engine().RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(refs->freeStyleInfo->ActiveInHierarchy());
  EXPECT_FALSE(refs->gameInfoImage->ActiveInHierarchy());
  EXPECT_TRUE(refs->puckImg->ActiveInHierarchy());
}

}  // namespace
