// `carrom-sim --mode M --seed N` plays a whole match of each mode of the table to its game over, the
// player's side built in and the opponent the computer, and ends with a result line that agrees with
// the events before it; a scenario's `until: {"boards": N}` stops once the Nth board is decided.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/scenario_fixture.hpp"

namespace {

using nlohmann::json;

struct Played {
  int exitCode = -1;
  std::vector<json> lines;

  [[nodiscard]] std::vector<json> Of(const std::string& kind) const {
    std::vector<json> found;
    for (const json& line : lines) {
      if (line.value("event", "") == kind)
        found.push_back(line);
    }
    return found;
  }
  [[nodiscard]] int Usages(const std::string& text) const {
    int count = 0;
    for (const json& line : Of("usage"))
      count += line["text"] == text ? 1 : 0;
    return count;
  }
};

Played PlayMode(const std::string& mode, int seed) {
  const std::string command = std::string("timeout 120 ") + CARROM_SIM_PATH + " --mode " + mode + " --seed " +
                              std::to_string(seed) + " 2>/dev/null";
  Played played;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return played;
  std::string line;
  for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    played.lines.push_back(json::parse(line, nullptr, false));
    line.clear();
  }
  const int status = pclose(pipe);
  played.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return played;
}

struct ModeCase {
  const char* mode;
  int seed;    // one whose match ends soon
  bool board;  // the match is one board (else a Tournament of several)
  bool opponent;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << c.mode;
}

const ModeCase kModes[] = {
    {"Tournament", 7, false, true},
    {"QuickPlay", 5, true, true},
    {"FreeStyle", 9, true, true},
    {"TimeTrial", 5, true, false},
};

class ModeMatchTest : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeMatchTest, PlaysAWholeMatchToGameOverAndSaysHowItEnded) {
  const ModeCase& c = GetParam();
  const Played played = PlayMode(c.mode, c.seed);
  ASSERT_EQ(played.exitCode, 0);
  ASSERT_GE(played.lines.size(), 3u);
  for (const json& line : played.lines)
    ASSERT_FALSE(line.is_discarded()) << "a line that is not JSON";
  // Decided once, the count-up shown, then the final state and the result, last.
  const std::vector<json> over = played.Of("gameOver");
  ASSERT_EQ(over.size(), 1u);
  ASSERT_EQ(played.Of("scoreShown").size(), 1u);
  const json& result = played.lines.back();
  ASSERT_EQ(result["event"], "result");
  EXPECT_EQ(played.lines[played.lines.size() - 2]["event"], "state");
  EXPECT_EQ(result["mode"], c.mode);
  EXPECT_EQ(result["seed"], c.seed);
  EXPECT_EQ(result["gameOver"], true);
  EXPECT_EQ(result["hasWon"], over[0]["hasWon"]);
  // Both sides played, or the player alone.
  int botStrokes = 0;
  int playerStrokes = 0;
  for (const json& stroke : played.Of("stroke"))
    (stroke["turn"] == "BotTurn" ? botStrokes : playerStrokes) += 1;
  EXPECT_GT(playerStrokes, 0);
  EXPECT_EQ(botStrokes > 0, c.opponent);
  if (c.board) {
    EXPECT_EQ(result["boards"], 1);
  } else {
    // Every board was announced and scored, and the result counts them all.
    const int boards = played.Usages("TOURNAMENT BOARD COMPLETE");
    EXPECT_GE(boards, 2);
    EXPECT_EQ(result["boards"], boards);
    EXPECT_EQ(played.Of("boardBanner").size(), static_cast<size_t>(boards));
    // Decided: a side at 29, or unequal points from the eighth board on.
    const int player = result["playerPoints"];
    const int bot = result["botPoints"];
    EXPECT_TRUE(player == 29 || bot == 29 || (boards >= 8 && player != bot)) << result.dump();
    EXPECT_EQ(result["hasWon"], player > bot);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeMatchTest, testing::ValuesIn(kModes),
                         [](const testing::TestParamInfo<ModeCase>& param) { return param.param.mode; });

TEST(ModeMatch, UntilBoardsStopsOnceTheNthBoardOfATournamentIsDecided) {
  // Seed 7's tournament takes three boards; the run stops at the end of the second.
  const match_test::Run run = match_test::RunScenario(
      {{"mode", "Tournament"}, {"seed", 7}, {"until", {{"boards", 2}}}, {"timeLimit", 100000}});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.Of("gameOver").empty());
  int scored = 0;
  for (const json& usage : run.Of("usage"))
    scored += usage["text"] == "TOURNAMENT BOARD COMPLETE" ? 1 : 0;
  EXPECT_EQ(scored, 2);
  const std::vector<json> banners = run.Of("boardBanner");
  ASSERT_EQ(banners.size(), 2u);
  EXPECT_EQ(banners[1]["text"], "BOARD 2");
  EXPECT_EQ(run.state["boardNo"], 2);
}

}  // namespace
