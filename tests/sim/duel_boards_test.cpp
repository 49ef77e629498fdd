// The boards of one --duel run are independent: each plays as a run of its own seed alone would.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/opponent_tools.hpp"

namespace {

using nlohmann::json;

/// The "board" lines of a duel run, without the board's number in the run.
std::vector<json> DuelBoards(uint64_t seed, int boards) {
  app::CommonOptions options;
  options.seed = seed;
  app::DuelOptions duel;
  duel.boards = boards;
  duel.timeLimit = 400.0;  // the boards here end well within it; a board that hangs stops there
  std::ostringstream out;
  app::RunDuel(options, duel, out, 1.0f / 60.0f);
  std::vector<json> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) {
    json parsed = json::parse(line);
    if (parsed.value("event", "") != "board")
      continue;
    parsed.erase("board");
    lines.push_back(parsed);
  }
  return lines;
}

TEST(DuelBoards, EveryBoardPlaysAsItsSeedAloneWould) {
  // Seed 66's board completes its break and used to leave the break flag set for the next board:
  // 67 then hung; alone it ends at 178 s.
  constexpr uint64_t kFirstSeed = 66;
  constexpr int kBoards = 2;
  const std::vector<json> together = DuelBoards(kFirstSeed, kBoards);
  ASSERT_EQ(together.size(), static_cast<size_t>(kBoards));
  for (int k = 0; k < kBoards; ++k) {
    const std::vector<json> alone = DuelBoards(kFirstSeed + static_cast<uint64_t>(k), 1);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(together[static_cast<size_t>(k)], alone.front()) << "board " << k + 1;
  }
}

}  // namespace
