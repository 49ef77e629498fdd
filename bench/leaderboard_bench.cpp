// The leaderboard panel's refresh (the highest 20 by a descending read with a limit) and the
// player's rank (a count of the records above theirs) on the embedded database, with 100 and with
// 100 000 records: both should take about the same time whatever the number of records. The player
// is placed last (the largest count) and in the middle. A file in a scratch folder, as the game keeps
// it. Run: build/bench/leaderboard_bench

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <random>

#include "platform/db/embedded_backend.hpp"
#include "record/leader_board.hpp"
#include "record/user.hpp"

namespace {

namespace fs = std::filesystem;

struct Board {
  fs::path dir;
  std::unique_ptr<platform::db::Database> database;
  std::string lowestKey;
  std::string middleKey;
};

// Fills the file directly in one transaction (writing 100 000 records one by one through the
// database would take minutes and measure nothing of the reads).
Board& BoardOf(int records) {
  static std::map<int, Board> boards;
  auto found = boards.find(records);
  if (found != boards.end())
    return found->second;
  Board& board = boards[records];
  board.dir = fs::temp_directory_path() /
              ("carrom-leaderboard-bench-" + std::to_string(::getpid()) + "-" + std::to_string(records));
  fs::remove_all(board.dir);
  { (void)platform::db::OpenEmbeddedBackend(board.dir); }  // makes the schema; the backend closes at once
  sqlite3* db = nullptr;
  sqlite3_open((board.dir / platform::db::kEmbeddedFileName).c_str(), &db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO children (node, key, json) VALUES ('LeaderBoard', ?1, ?2)", -1, &insert,
                     nullptr);
  platform::db::KeyGenerator keys;
  std::mt19937 random(1);
  int lowest = 1 << 30;
  for (int i = 0; i < records; ++i) {
    const std::string key = keys.Next();
    const int score = 1 + static_cast<int>(random() % 1000000);
    const std::string json = record::User{"Player" + std::to_string(i), score}.ToJson();
    sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, json.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
    if (score < lowest) {
      lowest = score;
      board.lowestKey = key;
    }
    if (i == records / 2)
      board.middleKey = key;
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  board.database =
      std::make_unique<platform::db::Database>(platform::db::OpenEmbeddedBackend(board.dir).backend);
  return board;
}

platform::db::Query ScoreQuery(platform::db::Database& database) {
  return database.GetReference(record::kLeaderBoardNode).OrderByChild(record::kScoreMember);
}

void BM_PanelRefresh(benchmark::State& state) {
  Board& board = BoardOf(static_cast<int>(state.range(0)));
  const auto query = ScoreQuery(*board.database).LimitToLast(record::kTopListSize);
  for (auto _ : state) {
    std::promise<std::size_t> rows;
    query.GetValueAsync([&](const platform::db::ValueEvent& event) {
      rows.set_value(record::TopList(*event.snapshot).size());
    });
    benchmark::DoNotOptimize(rows.get_future().get());
  }
}

void Rank(benchmark::State& state, bool lowest) {
  Board& board = BoardOf(static_cast<int>(state.range(0)));
  const auto query = ScoreQuery(*board.database);
  const std::string key = lowest ? board.lowestKey : board.middleKey;
  std::int64_t rank = 0;
  for (auto _ : state) {
    std::promise<std::int64_t> counted;
    query.CountAbove(
        key, [&](const platform::db::CountResult& r) { counted.set_value(r.count.value_or(-1) + 1); });
    rank = counted.get_future().get();
  }
  state.counters["rank"] = static_cast<double>(rank);
}

void BM_RankOfTheLowest(benchmark::State& state) {
  Rank(state, true);
}
void BM_RankInTheMiddle(benchmark::State& state) {
  Rank(state, false);
}

}  // namespace

BENCHMARK(BM_PanelRefresh)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankOfTheLowest)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankInTheMiddle)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
