// The leaderboard panel's refresh (the highest 20 by a descending read with a limit) and the
// player's rank (a count of the records above theirs), with 100 and with 100 000 records: both
// should take about the same time whatever the number of records. The player is placed last (the
// largest count) and in the middle. On the embedded database (a file in a scratch folder, as the
// game keeps it), and on the test server when one is named:
//
//   scripts/leaderboard-server --port 0 --background /tmp/lb.state
//   CARROM_BENCH_SERVER_STATE=/tmp/lb.state build/bench/leaderboard_bench
//   scripts/leaderboard-server --stop /tmp/lb.state
//
// The server's databases "bench-100" and "bench-100000" are filled once (in batches, as its
// administrator) and kept for later runs of the same server (also across its restarts with
// `--data DIR`). The server cases also take the rank from the view's "offset"
// (BM_ServerRankByOffset...), to show whether a server answers that from its index.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/db/embedded_backend.hpp"
#include "platform/db/http_backend.hpp"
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

// --- The test server ---------------------------------------------------------------------------

struct ServerBoard {
  std::unique_ptr<platform::db::Database> database;
  std::string lowestKey;
  std::string middleKey;
  std::string url;       // the server's database of these records
  std::string password;  // its administrator's
};

std::string StateValue(const std::string& file, const std::string& name) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(name + "=", 0) == 0)
      return line.substr(name.size() + 1);
  return {};
}

std::size_t KeepAnswer(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// One request as the administrator; the answer's body.
std::string AdminRequest(const std::string& url, const char* method, const std::string& body,
                         const std::string& password) {
  CURL* curl = curl_easy_init();
  std::string answer;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_USERNAME, "carrom-admin");
  curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
  if (!body.empty())
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &KeepAnswer);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  curl_easy_perform(curl);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return answer;
}

ServerBoard& ServerBoardOf(int records) {
  static std::map<int, ServerBoard> boards;
  auto found = boards.find(records);
  if (found != boards.end())
    return found->second;
  ServerBoard& board = boards[records];
  const std::string stateFile = std::getenv("CARROM_BENCH_SERVER_STATE");
  const std::string url = StateValue(stateFile, "url");
  const std::string origin = url.substr(0, url.rfind('/'));
  std::string password;
  std::ifstream(StateValue(stateFile, "folder") + "/admin-password") >> password;
  const std::string database = origin + "/bench-" + std::to_string(records);

  // The same records as the embedded file's, in the server's layout.
  platform::db::KeyGenerator keys;
  std::mt19937 random(1);
  int lowest = 1 << 30;
  nlohmann::json batch = nlohmann::json::array();
  const nlohmann::json info =
      nlohmann::json::parse(AdminRequest(database, "GET", "", password), nullptr, false);
  const bool filled = info.is_object() && info.value("doc_count", 0) == records + 1;
  if (!filled) {
    AdminRequest(database, "DELETE", "", password);
    std::string admin = database;
    admin.insert(admin.find("//") + 2, "carrom-admin:" + password + "@");
    const std::string install = "node '" CARROM_SOURCE_DIR "/scripts/leaderboard/install.js' '" + admin + "'";
    if (std::system(install.c_str()) != 0)
      std::fprintf(stderr, "leaderboard_bench: cannot install the leaderboard on %s\n", database.c_str());
  }
  for (int i = 0; i < records; ++i) {
    const std::string key = keys.Next();
    const int score = 1 + static_cast<int>(random() % 1000000);
    if (score < lowest) {
      lowest = score;
      board.lowestKey = key;
    }
    if (i == records / 2)
      board.middleKey = key;
    if (filled)
      continue;
    batch.push_back(
        {{"_id", std::string(record::kLeaderBoardNode) + "/" + key},
         {"value", nlohmann::json::parse(record::User{"Player" + std::to_string(i), score}.ToJson())}});
    if (batch.size() == 5000 || i == records - 1) {
      AdminRequest(database + "/_bulk_docs", "POST", nlohmann::json{{"docs", batch}}.dump(), password);
      batch = nlohmann::json::array();
    }
  }
  if (filled) {
    // The keys are made anew by the clock: the lowest and the middle record are found on the server.
    const nlohmann::json rows = nlohmann::json::parse(
        AdminRequest(database + "/_design/carrom/_view/LeaderBoard_by_score?reduce=false&limit=1", "GET", "",
                     password),
        nullptr, false);
    board.lowestKey = rows["rows"][0]["key"][1].get<std::string>();
    const nlohmann::json middle = nlohmann::json::parse(
        AdminRequest(database + "/_all_docs?limit=1&skip=" + std::to_string(records / 2), "GET", "",
                     password),
        nullptr, false);
    board.middleKey = middle["rows"][0]["id"].get<std::string>().substr(12);
  }
  board.url = database;
  board.password = password;
  platform::db::HttpOptions options;
  options.url = database;
  options.requestTimeout = std::chrono::minutes(10);  // the first query builds the view
  std::string error;
  board.database = std::make_unique<platform::db::Database>(platform::db::OpenHttpBackend(options, error));
  std::promise<void> built;
  ScoreQuery(*board.database).LimitToLast(1).GetValueAsync([&](const platform::db::ValueEvent&) {
    built.set_value();
  });
  built.get_future().wait();
  return board;
}

void BM_ServerPanelRefresh(benchmark::State& state) {
  ServerBoard& board = ServerBoardOf(static_cast<int>(state.range(0)));
  const auto query = ScoreQuery(*board.database).LimitToLast(record::kTopListSize);
  std::size_t listed = 0;
  for (auto _ : state) {
    std::promise<std::size_t> rows;
    query.GetValueAsync([&](const platform::db::ValueEvent& event) {
      rows.set_value(event.Ok() ? record::TopList(*event.snapshot).size() : 0);
    });
    listed = rows.get_future().get();
  }
  state.counters["rows"] = static_cast<double>(listed);
}

void ServerRank(benchmark::State& state, bool lowest) {
  ServerBoard& board = ServerBoardOf(static_cast<int>(state.range(0)));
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

void BM_ServerRankOfTheLowest(benchmark::State& state) {
  ServerRank(state, true);
}
void BM_ServerRankInTheMiddle(benchmark::State& state) {
  ServerRank(state, false);
}

// The rank from the view's "offset" instead of a count: a descending read of no rows from the
// player's own row. CouchDB works the offset (the rows before the start key) out from its view
// B-tree's reductions; a server that answers it truly gives the count's rank here too (counter
// "rank"), one that does not (PouchDB answers the "skip" asked for, 0) gives 1 whatever the
// records. The request is the benchmark's own: the game does not make it.
void ServerRankByOffset(benchmark::State& state, bool lowest) {
  ServerBoard& board = ServerBoardOf(static_cast<int>(state.range(0)));
  const std::string key = lowest ? board.lowestKey : board.middleKey;
  CURL* curl = curl_easy_init();
  const auto escape = [&](const std::string& text) {
    char* escaped = curl_easy_escape(curl, text.c_str(), static_cast<int>(text.size()));
    std::string out = escaped;
    curl_free(escaped);
    return out;
  };
  const nlohmann::json doc = nlohmann::json::parse(
      AdminRequest(board.url + "/" + escape(std::string(record::kLeaderBoardNode) + "/" + key), "GET", "",
                   board.password),
      nullptr, false);
  if (!doc.is_object() || !doc.contains("value") || !doc["value"].is_object() ||
      !doc["value"].contains("score")) {
    curl_easy_cleanup(curl);
    state.SkipWithError("the player's record cannot be read from the server");
    return;
  }
  const std::string start = nlohmann::json::array({doc["value"]["score"], key}).dump();
  const std::string url = board.url +
                          "/_design/carrom/_view/LeaderBoard_by_score?reduce=false&descending=true" +
                          "&limit=0&startkey=" + escape(start);
  curl_easy_cleanup(curl);
  std::int64_t offset = -1;
  for (auto _ : state) {
    const nlohmann::json rows =
        nlohmann::json::parse(AdminRequest(url, "GET", "", board.password), nullptr, false);
    if (!rows.is_object() || !rows.contains("offset") || !rows["offset"].is_number_integer()) {
      state.SkipWithError("the server's answer has no offset");
      return;
    }
    offset = rows["offset"].get<std::int64_t>();
  }
  state.counters["rank"] = static_cast<double>(offset + 1);
}

void BM_ServerRankByOffsetOfTheLowest(benchmark::State& state) {
  ServerRankByOffset(state, true);
}
void BM_ServerRankByOffsetInTheMiddle(benchmark::State& state) {
  ServerRankByOffset(state, false);
}

}  // namespace

BENCHMARK(BM_PanelRefresh)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankOfTheLowest)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankInTheMiddle)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (std::getenv("CARROM_BENCH_SERVER_STATE") != nullptr) {
    for (auto [name, run] :
         {std::pair{"BM_ServerPanelRefresh", &BM_ServerPanelRefresh},
          std::pair{"BM_ServerRankOfTheLowest", &BM_ServerRankOfTheLowest},
          std::pair{"BM_ServerRankInTheMiddle", &BM_ServerRankInTheMiddle},
          std::pair{"BM_ServerRankByOffsetOfTheLowest", &BM_ServerRankByOffsetOfTheLowest},
          std::pair{"BM_ServerRankByOffsetInTheMiddle", &BM_ServerRankByOffsetInTheMiddle}})
      benchmark::RegisterBenchmark(name, run)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The embedded files live in scratch folders of this run.
  std::error_code ec;
  for (const int records : {100, 100000})
    fs::remove_all(fs::temp_directory_path() / ("carrom-leaderboard-bench-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(records)),
                   ec);
  return 0;
}
