// The Tournament through the real table: the points a board earns (the queen bonus and its limit,
// the cap at 29), the decision after the eighth board and the tie breaker, the alternating break,
// the award, and play again after a finished tournament.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "audio/game_canvas_script.hpp"
#include "match/striker_refs.hpp"
#include "modes/tournament_manager.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/render/line_renderer.hpp"
#include "record/pref_keys.hpp"
#include "support/mode_game.hpp"
#include "support/scenario_fixture.hpp"

namespace {

using match_test::Drop;
using match_test::Off;
using match_test::QuietStroke;
using nlohmann::json;

/// The last stroke of a board: the side `striker` pockets its colour's last puck (or, with
/// `clearsBoth`, the last white and the last black at once) with the red already covered by
/// `coveredBy`. The player plays `playerColour`; the loser has `loserLeft` pucks left.
struct TournamentBoardEndCase {
  const char* name;
  const char* striker = "PlayerTurn";
  const char* playerColour = "WhitePuck";
  int playerPoints = 0;
  int botPoints = 0;
  int boardNo = 1;
  const char* coveredBy = "Player";
  int loserLeft = 3;
  bool clearsBoth = false;
  // What follows.
  std::string shownPlayer = "";
  std::string shownBot = "";
  /// null: the tournament goes on; true or false: game over with that result.
  json hasWon = nullptr;
  /// The next board's banner, when the tournament goes on.
  std::string nextBanner = "";
};

std::string TournamentOtherColour(const std::string& colour) {
  return colour == "WhitePuck" ? "BlackPuck" : "WhitePuck";
}

json TournamentScenario(const TournamentBoardEndCase& end, int board = 1) {
  const bool playerStrikes = std::string(end.striker) == "PlayerTurn";
  const std::string playerColour = end.playerColour;
  const std::string winnerColour = playerStrikes ? playerColour : TournamentOtherColour(playerColour);
  const std::string loserColour = TournamentOtherColour(winnerColour);
  // The stroke's own pocket is at its end of the table.
  const int pocket = playerStrikes ? 0 : 2;
  json pucks = json::array({Off("RedPuck"), Drop(winnerColour + "1", pocket)});
  for (int i = 2; i <= 9; ++i)
    pucks.push_back(Off(winnerColour + std::to_string(i)));
  if (end.clearsBoth) {
    pucks.push_back(Drop(loserColour + "1", pocket + 1));
    for (int i = 2; i <= 9; ++i)
      pucks.push_back(Off(loserColour + std::to_string(i)));
  } else {
    for (int i = end.loserLeft + 1; i <= 9; ++i)
      pucks.push_back(Off(loserColour + std::to_string(i)));
  }
  return {{"mode", "Tournament"},
          {"seed", 4},
          {"board", board},
          {"setup",
           {{"turn", end.striker},
            {"previousTurn", end.striker},
            {"playerPucksTag", {playerColour, "RedPuck"}},
            {"botPucksTag", {TournamentOtherColour(playerColour), "RedPuck"}},
            {"isBreak", false},
            {"isBreakComplete", true},
            {"redCoveredBy", end.coveredBy},
            {"playerPoints", end.playerPoints},
            {"botPoints", end.botPoints},
            {"boardNo", end.boardNo},
            {"pucks", pucks}}},
          {"strokes", {QuietStroke()}},
          // The placement of the next board's first stroke, or the game over.
          {"until", {{"strokes", 1}}}};
}

int TournamentPrefWritten(const match_test::Run& run, const std::string& key) {
  int value = -1;
  for (const auto& event : run.Of("pref")) {
    if (event["key"] == key)
      value = event["value"];
  }
  return value;
}

void PrintTo(const TournamentBoardEndCase& end, std::ostream* os) {
  *os << end.name;
}

class TournamentBoardEnd : public ::testing::TestWithParam<TournamentBoardEndCase> {};

TEST_P(TournamentBoardEnd, ScoresTheWinnerAndDecides) {
  const TournamentBoardEndCase& end = GetParam();
  const auto run = match_test::RunScenario(TournamentScenario(end));
  ASSERT_EQ(run.exitCode, 0);
  const auto points = run.Of("points");
  ASSERT_FALSE(points.empty());
  // The setup's points first, then the board's.
  EXPECT_EQ(points.front()["player"], std::to_string(end.playerPoints));
  EXPECT_EQ(points.back()["player"], end.shownPlayer);
  EXPECT_EQ(points.back()["bot"], end.shownBot);
  EXPECT_EQ(run.state["playerPoints"], std::stoi(end.shownPlayer));
  EXPECT_EQ(run.state["botPoints"], std::stoi(end.shownBot));
  EXPECT_EQ(run.state["hasWon"], end.hasWon);
  const auto banners = run.Of("boardBanner");
  ASSERT_FALSE(banners.empty());
  EXPECT_EQ(banners.front()["text"],
            end.boardNo == 9 ? "TIE BREAKER" : "BOARD " + std::to_string(end.boardNo));
  if (end.hasWon.is_null()) {
    EXPECT_TRUE(run.Of("gameOver").empty());
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners.back()["text"], end.nextBanner);
    EXPECT_EQ(run.state["boardNo"], end.boardNo + 1);
    EXPECT_EQ(TournamentPrefWritten(run, "TournamentsWon"), -1);
    EXPECT_EQ(TournamentPrefWritten(run, "TournamentsLost"), -1);
  } else {
    ASSERT_EQ(run.Of("gameOver").size(), 1u);
    EXPECT_EQ(run.Of("gameOver")[0]["hasWon"], end.hasWon);
    EXPECT_EQ(TournamentPrefWritten(run, end.hasWon.get<bool>() ? "TournamentsWon" : "TournamentsLost"), 1);
    EXPECT_EQ(TournamentPrefWritten(run, end.hasWon.get<bool>() ? "TournamentsLost" : "TournamentsWon"), -1);
    EXPECT_EQ(banners.size(), 1u);
  }
}

std::vector<TournamentBoardEndCase> TournamentBoardEnds() {
  return {
      // The queen bonus only while it keeps the winner at 28 or below; then the puck points.
      {.name = "BonusAt23ThenCappedAt29",
       .playerPoints = 23,
       .botPoints = 10,
       .boardNo = 3,
       .loserLeft = 3,
       .shownPlayer = "29",
       .shownBot = "10",
       .hasWon = true},
      {.name = "NoBonusAt24",
       .playerPoints = 24,
       .botPoints = 10,
       .boardNo = 3,
       .loserLeft = 3,
       .shownPlayer = "27",
       .shownBot = "10",
       .nextBanner = "BOARD 4"},
      {.name = "NoBonusForARedTheLoserCovered",
       .playerPoints = 10,
       .botPoints = 4,
       .boardNo = 2,
       .coveredBy = "Bot",
       .loserLeft = 6,
       .shownPlayer = "16",
       .shownBot = "4",
       .nextBanner = "BOARD 3"},
      {.name = "TheOpponentScoresItsBoard",
       .striker = "BotTurn",
       .playerPoints = 3,
       .botPoints = 10,
       .boardNo = 1,
       .coveredBy = "Bot",
       .loserLeft = 4,
       .shownPlayer = "3",
       .shownBot = "19",
       .nextBanner = "BOARD 2"},
      {.name = "TheOpponentReaches29",
       .striker = "BotTurn",
       .playerPoints = 20,
       .botPoints = 22,
       .boardNo = 5,
       .coveredBy = "Player",
       .loserLeft = 9,
       .shownPlayer = "20",
       .shownBot = "29",
       .hasWon = false},
      // Both colours cleared by one shot: the board is the player's, whichever colour it plays
      // and whoever struck, with no puck points.
      {.name = "BothClearedPlayerBlack",
       .playerColour = "BlackPuck",
       .playerPoints = 10,
       .botPoints = 10,
       .boardNo = 2,
       .clearsBoth = true,
       .shownPlayer = "15",
       .shownBot = "10",
       .nextBanner = "BOARD 3"},
      {.name = "BothClearedByTheOpponent",
       .striker = "BotTurn",
       .playerPoints = 10,
       .botPoints = 10,
       .boardNo = 2,
       .coveredBy = "Bot",
       .clearsBoth = true,
       .shownPlayer = "10",
       .shownBot = "10",
       .nextBanner = "BOARD 3"},
      // After the eighth board the points decide; equal points lead to the tie breaker.
      {.name = "AheadAfterTheEighthWins",
       .playerPoints = 15,
       .botPoints = 15,
       .boardNo = 8,
       .coveredBy = "Bot",
       .loserLeft = 5,
       .shownPlayer = "20",
       .shownBot = "15",
       .hasWon = true},
      {.name = "BehindAfterTheEighthLoses",
       .striker = "BotTurn",
       .playerPoints = 15,
       .botPoints = 15,
       .boardNo = 8,
       .coveredBy = "Player",
       .loserLeft = 5,
       .shownPlayer = "15",
       .shownBot = "20",
       .hasWon = false},
      {.name = "AheadAfterTheSeventhGoesOn",
       .playerPoints = 15,
       .botPoints = 15,
       .boardNo = 7,
       .coveredBy = "Bot",
       .loserLeft = 5,
       .shownPlayer = "20",
       .shownBot = "15",
       .nextBanner = "BOARD 8"},
      {.name = "EqualAfterTheEighthTieBreaker",
       .playerPoints = 13,
       .botPoints = 18,
       .boardNo = 8,
       .coveredBy = "Bot",
       .loserLeft = 5,
       .shownPlayer = "18",
       .shownBot = "18",
       .nextBanner = "TIE BREAKER"},
      {.name = "EqualAfterTheTieBreakerBoard10",
       .playerPoints = 13,
       .botPoints = 18,
       .boardNo = 9,
       .coveredBy = "Bot",
       .loserLeft = 5,
       .shownPlayer = "18",
       .shownBot = "18",
       .nextBanner = "BOARD 10"},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, TournamentBoardEnd, ::testing::ValuesIn(TournamentBoardEnds()),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- The break alternates -----------------------------------------------------------------------

struct TournamentNextBreakCase {
  const char* name;
  const char* breaker;
  int boardNo;
  const char* nextTurn;
  const char* nextBanner;
};

void PrintTo(const TournamentNextBreakCase& next, std::ostream* os) {
  *os << next.name;
}

class TournamentNextBreak : public ::testing::TestWithParam<TournamentNextBreakCase> {};

TEST_P(TournamentNextBreak, TheOtherSideBreaksWithWhite) {
  const TournamentNextBreakCase& next = GetParam();
  TournamentBoardEndCase end{.name = "",
                             .playerPoints = 13,
                             .botPoints = 18,
                             .boardNo = next.boardNo,
                             .coveredBy = "Bot",
                             .loserLeft = 5};
  json scenario = TournamentScenario(end);
  scenario["setup"]["breaker"] = next.breaker;
  const auto run = match_test::RunScenario(scenario);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.Of("boardBanner").size(), 2u);
  EXPECT_EQ(run.Of("boardBanner")[1]["text"], next.nextBanner);
  // The state at the first placement of the next board.
  EXPECT_EQ(run.state["turn"], next.nextTurn);
  EXPECT_EQ(run.state["previousTurn"], next.nextTurn);
  EXPECT_EQ(run.state["breaker"], std::string(next.nextTurn) == "PlayerTurn" ? "Player" : "Bot");
  const json white = {"WhitePuck", "RedPuck"};
  const json black = {"BlackPuck", "RedPuck"};
  const bool playerBreaks = std::string(next.nextTurn) == "PlayerTurn";
  EXPECT_EQ(run.state["playerPucksTag"], playerBreaks ? white : black);
  EXPECT_EQ(run.state["botPucksTag"], playerBreaks ? black : white);
  EXPECT_EQ(run.state["isBreak"], true);
  // No toss for a board of the same tournament: only the first board's.
  int tosses = 0;
  for (const std::string& banner : run.Banners())
    tosses += banner.find("TOSS") != std::string::npos ? 1 : 0;
  EXPECT_EQ(tosses, 1);
  // Every puck is back on the rack.
  for (const auto& puck : run.state["pucks"])
    EXPECT_TRUE(puck["active"].get<bool>()) << puck["name"];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TournamentNextBreak,
    ::testing::Values(TournamentNextBreakCase{"PlayerBrokeBoard2", "Player", 2, "BotTurn", "BOARD 3"},
                      TournamentNextBreakCase{"BotBrokeBoard2", "Bot", 2, "PlayerTurn", "BOARD 3"},
                      TournamentNextBreakCase{"PlayerBrokeTheEighth", "Player", 8, "BotTurn", "TIE BREAKER"},
                      TournamentNextBreakCase{"BotBrokeTheEighth", "Bot", 8, "PlayerTurn", "TIE BREAKER"}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- The award ----------------------------------------------------------------------------------

struct TournamentAwardCase {
  const char* name;
  int board;  // catalogue index: its score bonus
  int botPoints;
  int award;
};

void PrintTo(const TournamentAwardCase& award, std::ostream* os) {
  *os << award.name;
}

class TournamentAward : public ::testing::TestWithParam<TournamentAwardCase> {};

TEST_P(TournamentAward, AddsThePointsDifferenceTimesTheBoardsBonus) {
  const TournamentAwardCase& award = GetParam();
  // The player wins 29 to botPoints.
  const TournamentBoardEndCase end{
      .name = "", .playerPoints = 20, .botPoints = award.botPoints, .boardNo = 4, .loserLeft = 4};
  json scenario = TournamentScenario(end, award.board);
  scenario["prefs"] = {{"TarravelScore", 1000}};
  scenario["until"] = "gameOver";
  const auto run = match_test::RunScenario(scenario);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.Of("gameOver").size(), 1u);
  EXPECT_EQ(TournamentPrefWritten(run, "TarravelScore"), 1000 + award.award);
  EXPECT_EQ(run.Of("scoreShown")[0]["value"], 1000 + award.award);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TournamentAward,
    ::testing::Values(TournamentAwardCase{"By17OnBonus1", 0, 12, 130},   // (29 - 12) x 5 + 45
                      TournamentAwardCase{"By9OnBonus135", 3, 20, 121},  // 90 x 1.35 = 121.5, truncated
                      TournamentAwardCase{"By29OnBonus15", 4, 0, 285},   // 190 x 1.5
                      TournamentAwardCase{"By1OnBonus11", 1, 28, 55}),   // 50 x 1.1
    [](const auto& param) { return std::string(param.param.name); });

TEST(TournamentLoss, AwardsNothing) {
  const TournamentBoardEndCase end{.name = "",
                                   .striker = "BotTurn",
                                   .playerPoints = 20,
                                   .botPoints = 25,
                                   .boardNo = 4,
                                   .coveredBy = "Bot",
                                   .loserLeft = 4};
  json scenario = TournamentScenario(end);
  scenario["prefs"] = {{"TarravelScore", 1000}};
  scenario["until"] = "gameOver";
  const auto run = match_test::RunScenario(scenario);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(TournamentPrefWritten(run, "TarravelScore"), -1);
  EXPECT_EQ(run.Of("scoreShown")[0]["value"], 1000);
}

// ---- A whole start, and play again after a finished tournament ---------------------------------

class TournamentGame : public match_test::ModeGame {
 protected:
  [[nodiscard]] std::string Mode() const override { return "Tournament"; }
  modes::TournamentManager& Tournament() { return *dynamic_cast<modes::TournamentManager*>(Running()); }
  audio::GameCanvasScript& Controls() {
    return *engine().CurrentScene().FindComponents<audio::GameCanvasScript>().front();
  }
  [[nodiscard]] int Stored(const record::IntPrefKey& key) {
    return record::GetPref(*setup.services->prefs, key);
  }
  std::string Label(const platform::Ref<platform::ui::TextLabel>& label) { return label.Get()->text; }
  std::string BannerText() {
    return Tournament().boardNoText.Get()->GetComponentInChildren<platform::ui::TextLabel>()->text;
  }
};

TEST_F(TournamentGame, StartsBoardOneWithItsScreenAndCountsTheTournament) {
  modes::TournamentManager& tournament = Tournament();
  EXPECT_EQ(tournament.boardNo, 1);
  EXPECT_EQ(tournament.breaker, "Player");  // seed 12: the player won the toss
  EXPECT_EQ(Stored(record::kTournamentsPlayed), 1);
  ASSERT_NE(tournament.gameInfoImage.Get(), nullptr);
  EXPECT_TRUE(tournament.gameInfoImage.Get()->ActiveSelf());
  EXPECT_TRUE(tournament.puckImg.Get()->ActiveSelf());
  EXPECT_TRUE(tournament.boardNoText.Get()->ActiveSelf());
  EXPECT_EQ(BannerText(), "BOARD 1");
  // The banner goes after its 2 seconds.
  EXPECT_TRUE(RunUntil([&] { return !tournament.boardNoText.Get()->ActiveSelf(); }, 2.5));
  // Each side's swatch shows the colour it plays.
  const auto swatch = [](const platform::Ref<platform::ui::TextLabel>& label) {
    return label.Get()->GetObject().GetComponentInChildren<platform::ui::Image>(true)->sprite;
  };
  EXPECT_NE(swatch(tournament.playerPointsText), "");
  EXPECT_NE(swatch(tournament.playerPointsText), swatch(tournament.botPointsText));
}

TEST_F(TournamentGame, AimsWithTheShorterLine) {
  modes::TournamentManager& tournament = Tournament();
  ASSERT_TRUE(RunUntil([&] { return tournament.speedSlider->ActiveInHierarchy(); }, 10.0));
  engine().RunFrame(1.0f / 60.0f);
  ASSERT_TRUE(tournament.movingArrow);
  EXPECT_TRUE(tournament.movingArrow->IsKeywordEnabled(platform::render::kAimArrowTiling));
  EXPECT_EQ(tournament.movingArrow->GetVector(platform::render::kAimArrowTiling), glm::vec4(8, 1, 0, 0));
  auto* line = tournament.strikerDir->GetComponent<platform::render::LineRenderer>();
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR(glm::length(line->GetPosition(1)), 2.0f, 1e-4f);
}

TEST_F(TournamentGame, PlayAgainAfterAFinishedTournamentStartsANewOneAtBoardOne) {
  modes::TournamentManager& tournament = Tournament();
  ASSERT_TRUE(RunUntil([&] { return tournament.speedSlider->ActiveInHierarchy(); }, 10.0));
  // The player clears its colour with the red covered at 28 points on the sixth board.
  tournament.playerPoints = 28;
  tournament.botPoints = 7;
  tournament.boardNo = 6;
  tournament.redCoveredBy = "Player";
  for (platform::RigidBody* puck : tournament.PuckBodies(false)) {
    if (puck->GetObject().HasTag("WhitePuck") || puck->GetObject().HasTag("RedPuck"))
      puck->GetObject().SetActive(false);
  }
  tournament.BoardComplete();
  EXPECT_EQ(Label(tournament.playerPointsText), "29");
  EXPECT_EQ(Stored(record::kTournamentsWon), 1);
  EXPECT_TRUE(tournament.TournamentOver());
  Controls().OnClickPlayAgain();
  ASSERT_TRUE(RunUntil([&] { return tournament.boardNo == 1; }, 10.0));
  EXPECT_EQ(tournament.playerPoints, 0);
  EXPECT_EQ(tournament.botPoints, 0);
  EXPECT_EQ(Label(tournament.playerPointsText), "0");
  EXPECT_EQ(Label(tournament.botPointsText), "0");
  EXPECT_EQ(BannerText(), "BOARD 1");
  EXPECT_FALSE(tournament.TournamentOver());
  // A fresh toss gave the first turn, and the tournament is not counted again.
  EXPECT_EQ(tournament.breaker, tournament.turn == "PlayerTurn" ? "Player" : "Bot");
  EXPECT_EQ(Stored(record::kTournamentsPlayed), 1);
  for (platform::RigidBody* puck : tournament.PuckBodies(true))
    EXPECT_TRUE(puck->GetObject().ActiveSelf()) << puck->GetObject().Name();
}

TEST_F(TournamentGame, PlayAgainMidTournamentKeepsThePointsAndAlternates) {
  modes::TournamentManager& tournament = Tournament();
  ASSERT_TRUE(RunUntil([&] { return tournament.speedSlider->ActiveInHierarchy(); }, 10.0));
  tournament.playerPoints = 12;
  tournament.botPoints = 9;
  Controls().OnClickPlayAgain();
  ASSERT_TRUE(RunUntil([&] { return tournament.boardNo == 2; }, 10.0));
  EXPECT_EQ(tournament.playerPoints, 12);
  EXPECT_EQ(tournament.botPoints, 9);
  EXPECT_EQ(tournament.breaker, "Bot");
  EXPECT_EQ(tournament.turn, "BotTurn");
  EXPECT_EQ(BannerText(), "BOARD 2");
}

}  // namespace

namespace {

/// Quick Play: the Tournament's widgets stay hidden.
class TournamentWidgetsInQuickPlay : public match_test::ModeGame {
 protected:
  [[nodiscard]] std::string Mode() const override { return "QuickPlay"; }
};

TEST_F(TournamentWidgetsInQuickPlay, StayHidden) {
  ASSERT_TRUE(RunUntil([&] { return Running()->speedSlider->ActiveInHierarchy(); }, 10.0));
  const match::StrikerRefs* refs = Running()->strf.Get();
  ASSERT_NE(refs, nullptr);
  ASSERT_NE(refs->gameInfoImage.Get(), nullptr);
  ASSERT_NE(refs->boardNoText.Get(), nullptr);
  EXPECT_FALSE(refs->gameInfoImage.Get()->ActiveInHierarchy());
  EXPECT_FALSE(refs->boardNoText.Get()->ActiveInHierarchy());
  EXPECT_TRUE(refs->puckImg.Get()->ActiveInHierarchy());
}

}  // namespace
