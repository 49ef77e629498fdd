// The leaderboard on the real server: scripts/leaderboard-server, which CTest's fixture starts before
// these tests and stops after them (tests/CMakeLists.txt). Each test makes a database of its own on
// it, with the design document installed as the game's server has it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <thread>

#include "platform/db/embedded_backend.hpp"
#include "platform/db/http_backend.hpp"
#include "platform/prefs/prefs.hpp"
#include "record/leader_board.hpp"
#include "record/pref_keys.hpp"
#include "record/user.hpp"

namespace record {
namespace {

namespace fs = std::filesystem;
using platform::db::Database;
using platform::db::HttpOptions;
using platform::db::ValueEvent;
using platform::db::WriteResult;
using ::testing::HasSubstr;

struct TestServer {
  std::string origin;  // http://127.0.0.1:PORT
  std::string adminPassword;
};

const TestServer& Server() {
  static const TestServer server = [] {
    TestServer found;
    std::ifstream state(CARROM_LEADERBOARD_STATE);
    std::string line;
    std::string folder;
    while (std::getline(state, line)) {
      if (line.rfind("url=", 0) == 0)
        found.origin = line.substr(4, line.rfind('/') - 4);
      if (line.rfind("folder=", 0) == 0)
        folder = line.substr(7);
    }
    std::ifstream password(fs::path(folder) / "admin-password");
    std::getline(password, found.adminPassword);
    return found;
  }();
  return server;
}

std::string AsAdmin(const std::string& url) {
  std::string admin = url;
  admin.insert(admin.find("//") + 2, "carrom-admin:" + Server().adminPassword + "@");
  return admin;
}

// A fresh database on the server with the leaderboard's design document.
std::string NewDatabase() {
  static int counter = 0;
  const std::string url =
      Server().origin + "/t" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 100000);
  const std::string command =
      "node '" CARROM_SOURCE_DIR "/scripts/leaderboard/install.js' '" + AsAdmin(url) + "' >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << "is the server up? " << CARROM_LEADERBOARD_STATE;
  return url;
}

std::unique_ptr<Database> Open(const std::string& url,
                               std::chrono::milliseconds reread = std::chrono::seconds(1)) {
  HttpOptions options;
  options.url = url;
  options.rereadInterval = reread;
  std::string error;
  auto backend = platform::db::OpenHttpBackend(options, error);
  EXPECT_TRUE(backend) << error;
  return std::make_unique<Database>(std::move(backend));
}

WriteResult Wait(const std::function<void(platform::db::WriteCompletion)>& start) {
  std::promise<WriteResult> promise;
  start([&](const WriteResult& result) { promise.set_value(result); });
  return promise.get_future().get();
}

WriteResult Put(Database& database, const std::string& path, const std::string& json) {
  return Wait([&](platform::db::WriteCompletion done) {
    database.GetReference(path).SetRawJsonValue(json, std::move(done));
  });
}

ValueEvent ReadNow(const platform::db::Query& query) {
  std::promise<ValueEvent> promise;
  query.GetValueAsync([&](const ValueEvent& event) { promise.set_value(event); });
  return promise.get_future().get();
}

platform::db::CountResult CountNow(const platform::db::Query& query, const std::string& key) {
  std::promise<platform::db::CountResult> promise;
  query.CountAbove(key, [&](const platform::db::CountResult& result) { promise.set_value(result); });
  return promise.get_future().get();
}

// ---------------------------------------------------------------------------------------------------
// What the server refuses: each write of the table in turn, on one database where the users
// "KeyAnn01" and "KeyBob01" are signed up and Ann's record holds 50.

TEST(LeaderBoardServer, RefusesEveryWriteAPlayerShouldNotMake) {
  const std::string url = NewDatabase();
  {
    std::unique_ptr<Database> setup = Open(url);
    for (const char* user : {"KeyAnn01", "KeyBob01"}) {
      const WriteResult signedUp = Wait([&](platform::db::WriteCompletion done) {
        setup->SignUp(user, std::string("pw-") + user, std::move(done));
      });
      ASSERT_TRUE(signedUp.ok || signedUp.error.find("own user document") != std::string::npos)
          << signedUp.error;
    }
    setup->SignIn("KeyAnn01", "pw-KeyAnn01");
    ASSERT_TRUE(Put(*setup, "LeaderBoard/KeyAnn01", R"({"userName":"Ann","score":50})").ok);
  }
  struct Case {
    const char* what;
    const char* user;      // signed in as (empty: nobody)
    const char* password;  // empty: the user's own
    const char* path;
    std::string json;
    const char* refusal;  // empty: accepted
  };
  const std::string longText(201, 'x');
  const std::string accent = "\xc3\xa9";  // "é": one character of two bytes
  std::string name24;
  for (int i = 0; i < 24; ++i)
    name24 += accent;
  const Case cases[] = {
      {"the owner raises the score", "KeyAnn01", "", "LeaderBoard/KeyAnn01",
       R"({"userName":"Ann","score":60})", ""},
      {"a lower score", "KeyAnn01", "", "LeaderBoard/KeyAnn01", R"({"userName":"Ann","score":59})",
       "never falls"},
      {"a third member", "KeyAnn01", "", "LeaderBoard/KeyAnn01",
       R"({"userName":"Ann","score":70,"admin":true})", "exactly the members"},
      {"no score", "KeyAnn01", "", "LeaderBoard/KeyAnn01", R"({"userName":"Ann"})", "exactly the members"},
      {"not an object", "KeyAnn01", "", "LeaderBoard/KeyAnn01", R"("Ann")", "a record is"},
      {"a name of one character", "KeyAnn01", "", "LeaderBoard/KeyAnn01", R"({"userName":"A","score":70})",
       "2 to 24 characters"},
      {"a name of 25 characters", "KeyAnn01", "", "LeaderBoard/KeyAnn01",
       R"({"userName":")" + std::string(25, 'n') + R"(","score":70})", "2 to 24 characters"},
      {"a name of 24 two-byte characters", "KeyAnn01", "", "LeaderBoard/KeyAnn01",
       R"({"userName":")" + name24 + R"(","score":70})", ""},
      {"a name that is not a string", "KeyAnn01", "", "LeaderBoard/KeyAnn01", R"({"userName":7,"score":70})",
       "is a string"},
      {"\"Anonymous\"", "KeyAnn01", "", "LeaderBoard/KeyAnn01", R"({"userName":"Anonymous","score":70})",
       "Anonymous"},
      {"a negative score", "KeyBob01", "", "LeaderBoard/KeyBob01", R"({"userName":"Bob","score":-1})",
       "whole number"},
      {"a fractional score", "KeyBob01", "", "LeaderBoard/KeyBob01", R"({"userName":"Bob","score":1.5})",
       "whole number"},
      {"a score as text", "KeyBob01", "", "LeaderBoard/KeyBob01", R"({"userName":"Bob","score":"9"})",
       "whole number"},
      {"another player's record", "KeyBob01", "", "LeaderBoard/KeyAnn01", R"({"userName":"Bob","score":99})",
       "written by the user KeyAnn01 only"},
      {"a record by nobody", "", "", "LeaderBoard/KeyAnn01", R"({"userName":"Ann","score":99})",
       "written by the user KeyAnn01 only"},
      {"a wrong password", "KeyAnn01", "guess", "LeaderBoard/KeyAnn01", R"({"userName":"Ann","score":99})",
       "Name or password is incorrect"},
      {"a usage text", "", "", "PlayerData/k0000001", R"("Opened the leaderboard")", ""},
      {"the same usage entry again", "", "", "PlayerData/k0000001", R"("Something else")", "written once"},
      {"a usage entry that is not text", "", "", "PlayerData/k0000002", R"({"a":1})", "is a string"},
      {"a usage text of 201 characters", "", "", "PlayerData/k0000003", "\"" + longText + "\"",
       "at most 200"},
      {"a feedback answer of 201 characters", "", "", "PlayerFeedBacks/k0000004", "\"" + longText + "\"",
       "at most 200"},
      {"a node the game does not have", "KeyAnn01", "", "Secrets/KeyAnn01", R"("x")", "no node \"Secrets\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Database> database = Open(url);
    if (c.user[0] != '\0')
      database->SignIn(c.user, c.password[0] != '\0' ? c.password : std::string("pw-") + c.user);
    const WriteResult result = Put(*database, c.path, c.json);
    if (c.refusal[0] == '\0') {
      EXPECT_TRUE(result.ok) << result.error;
    } else {
      EXPECT_FALSE(result.ok);
      EXPECT_THAT(result.error, HasSubstr(c.refusal));
    }
  }

  std::unique_ptr<Database> bob = Open(url);
  bob->SignIn("KeyBob01", "pw-KeyBob01");
  const WriteResult removed = Wait([&](platform::db::WriteCompletion done) {
    bob->GetReference("LeaderBoard/KeyAnn01").RemoveValue(std::move(done));
  });
  EXPECT_THAT(removed.error, HasSubstr("only an administrator removes"));
  const WriteResult takenKey = Wait([&](platform::db::WriteCompletion done) {
    bob->SignUp("KeyAnn01", "bob-takes-over", std::move(done));
  });
  EXPECT_FALSE(takenKey.ok);
  EXPECT_THAT(takenKey.error, HasSubstr("own user document"));

  // What stayed: Ann's record as the accepted writes left it.
  const ValueEvent board = ReadNow(bob->GetReference(kLeaderBoardNode).OrderByChild(kScoreMember));
  ASSERT_TRUE(board.Ok()) << board.error;
  ASSERT_EQ(board.snapshot->ChildrenCount(), 1u);
  EXPECT_EQ(User::FromJson(board.snapshot->children[0].rawJson).score, 70);
  EXPECT_EQ(User::FromJson(board.snapshot->children[0].rawJson).userName, name24);
}

// ---------------------------------------------------------------------------------------------------
// The top list and the rank from the server's view: the answers of the embedded file holding the
// same records (57 with many ties, one without a name, the player 12th).

TEST(LeaderBoardServer, TheTopListAndTheRankAreThoseOfTheEmbeddedFile) {
  const std::string url = NewDatabase();
  std::unique_ptr<Database> admin = Open(AsAdmin(url));
  Database embedded(platform::db::OpenEmbeddedBackend({}).backend);
  for (int i = 0; i < 57; ++i) {
    const std::string key = "k" + std::to_string(1000 + (i * 37) % 57);
    const std::string json =
        i == 5 ? R"({"score":990})" : User{"P" + std::to_string(i), 1000 - 50 * (i / 3)}.ToJson();
    for (Database* database : {admin.get(), &embedded})
      ASSERT_TRUE(Put(*database, "LeaderBoard/" + key, json).ok);
  }
  const auto top = [](Database& database) {
    return ReadNow(
        database.GetReference(kLeaderBoardNode).OrderByChild(kScoreMember).LimitToLast(kTopListSize));
  };
  const ValueEvent fromServer = top(*admin);
  const ValueEvent fromFile = top(embedded);
  ASSERT_TRUE(fromServer.Ok()) << fromServer.error;
  ASSERT_EQ(fromServer.snapshot->ChildrenCount(), 20u);
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(fromServer.snapshot->children[i].key, fromFile.snapshot->children[i].key) << i;
    EXPECT_EQ(User::FromJson(fromServer.snapshot->children[i].rawJson).score,
              User::FromJson(fromFile.snapshot->children[i].rawJson).score);
  }
  const platform::db::Query order = admin->GetReference(kLeaderBoardNode).OrderByChild(kScoreMember);
  const platform::db::Query fileOrder = embedded.GetReference(kLeaderBoardNode).OrderByChild(kScoreMember);
  for (int i = 0; i < 57; i += 4) {
    const std::string key = "k" + std::to_string(1000 + i);
    EXPECT_EQ(CountNow(order, key).count, CountNow(fileOrder, key).count) << key;
  }
  EXPECT_EQ(CountNow(order, "nobody").count, std::nullopt);
  // The nameless record is listed as "-", and the 12th record's rank is 12.
  const std::vector<RankedUser> listed = TopList(*fromServer.snapshot);
  EXPECT_TRUE(
      std::any_of(listed.begin(), listed.end(), [](const RankedUser& r) { return r.user.userName == "-"; }));
  SharedText rank("UNKNOWN");
  platform::Prefs prefs = platform::Prefs::OpenInMemory();
  SetPref(prefs, kPlayerKey, listed[11].key);
  DatabaseLeaderBoard board(*admin, prefs, rank);
  board.RequestRank();
  admin->Flush();
  EXPECT_EQ(rank.Get(), "12");
}

// ---------------------------------------------------------------------------------------------------
// The game's own submissions: a sign-up on the first, every write as that user, and a failed first
// write starting over with a new key.

TEST(LeaderBoardServer, TheFirstSubmissionSignsThePlayerUpAndAFailedOneStartsOverWithANewKey) {
  const std::string url = NewDatabase();
  std::unique_ptr<Database> database = Open(url);
  platform::Prefs prefs = platform::Prefs::OpenInMemory();
  SharedText rank("UNKNOWN");
  DatabaseLeaderBoard board(*database, prefs, rank);

  SetPref(prefs, kPlayerName, std::string("Z"));  // one character: the server refuses the record
  SetPref(prefs, kTarravelScore, 30);
  board.SubmitScore();
  database->Flush();
  EXPECT_EQ(GetPref(prefs, kPlayerKey), "");
  EXPECT_EQ(GetPref(prefs, kPlayerPassword), "");

  SetPref(prefs, kPlayerName, std::string("Zoe"));
  board.SubmitScore();
  database->Flush();
  const std::string key = GetPref(prefs, kPlayerKey);
  ASSERT_EQ(key.size(), 20u);
  EXPECT_EQ(GetPref(prefs, kPlayerPassword).size(), 24u);
  SetPref(prefs, kTarravelScore, 45);
  board.SubmitScore();
  board.RequestRank();
  database->Flush();
  EXPECT_EQ(rank.Get(), "1");
  EXPECT_EQ(GetPref(prefs, kPlayerKey), key);

  // A later run of the game (a new connection) writes as the same user; nobody else can.
  std::unique_ptr<Database> later = Open(url);
  DatabaseLeaderBoard laterBoard(*later, prefs, rank);
  SetPref(prefs, kTarravelScore, 80);
  laterBoard.SubmitScore();
  later->Flush();
  const ValueEvent stored = ReadNow(later->GetReference(kLeaderBoardNode).OrderByChild(kScoreMember));
  ASSERT_TRUE(stored.Ok()) << stored.error;
  ASSERT_EQ(stored.snapshot->ChildrenCount(), 1u);
  EXPECT_EQ(stored.snapshot->children[0].key, key);
  EXPECT_EQ(stored.snapshot->children[0].rawJson, R"({"userName":"Zoe","score":80})");

  // A server started afresh knows neither the user nor the record: the write as the user is
  // refused (401), the password forgotten, and the next submission signs up again under the key.
  // (A key of its own on each run: the server keeps its users across the tests' databases.)
  const std::string forgotten =
      "-Forgotten" + std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
  SetPref(prefs, kPlayerKey, forgotten);
  SetPref(prefs, kPlayerPassword, std::string("from-another-server"));
  laterBoard.SubmitScore();
  later->Flush();
  EXPECT_FALSE(prefs.HasKey(kPlayerPassword.name));
  EXPECT_EQ(GetPref(prefs, kPlayerKey), forgotten);
  laterBoard.SubmitScore();
  later->Flush();
  EXPECT_EQ(GetPref(prefs, kPlayerPassword).size(), 24u);
  EXPECT_EQ(CountNow(later->GetReference(kLeaderBoardNode).OrderByChild(kScoreMember), forgotten).count,
            std::optional<std::int64_t>(1));  // written: below Zoe's 80 (the same score, a lower key)
}

// ---------------------------------------------------------------------------------------------------
// A burst of changes is read again once, a second after the last read, not once per change.

TEST(LeaderBoardServer, AListenerReadsAgainAtMostOnceASecondAfterChanges) {
  const std::string url = NewDatabase();
  std::unique_ptr<Database> admin = Open(AsAdmin(url));
  std::unique_ptr<Database> watcher = Open(url);
  std::vector<std::size_t> states;
  const platform::db::ListenId id = watcher->GetReference(kLeaderBoardNode)
                                        .OrderByChild(kScoreMember)
                                        .LimitToLast(kTopListSize)
                                        .Listen([&](const ValueEvent& event) {
                                          if (event.Ok())
                                            states.push_back(event.snapshot->ChildrenCount());
                                        });
  watcher->Flush();
  watcher->DrainMainThreadQueue();
  ASSERT_EQ(states, std::vector<std::size_t>{0});
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(
        Put(*admin, "LeaderBoard/k" + std::to_string(i), User{"P" + std::to_string(i), i}.ToJson()).ok);
  const auto burst = std::chrono::steady_clock::now() - start;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while ((states.empty() || states.back() != 10) && std::chrono::steady_clock::now() < end) {
    watcher->DrainMainThreadQueue();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  watcher->Unlisten(id);
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back(), 10u);
  // The state now, then one read a second for as long as the burst lasted, and the last one.
  const auto readsAllowed = 2 + std::chrono::duration_cast<std::chrono::seconds>(burst).count();
  EXPECT_LE(static_cast<std::int64_t>(states.size()), 1 + readsAllowed) << states.size() << " states";
}

// ---------------------------------------------------------------------------------------------------
// Two programs on one server. The other program is this one again, run with CARROM_TEST_DATA_DIR,
// which gives it one more test (and no other is run): it opens the database as the game does
// (CARROM_DB_URL), adds a win's award to the stored score in its own data folder and submits it.
// Each of its runs is seen by this program's open top list, in the new order, within two seconds.

class OtherProgramSubmits : public ::testing::Test {
 public:
  void TestBody() override {
    const char* data = std::getenv("CARROM_TEST_DATA_DIR");
    platform::PrefsOpenResult opened = platform::Prefs::Open(data);
    platform::db::ConfiguredBackend chosen = platform::db::OpenConfiguredBackend(data);
    ASSERT_THAT(chosen.description, HasSubstr("the server http://127.0.0.1:"));
    Database database(std::move(chosen.backend));
    SharedText rank("UNKNOWN");
    DatabaseLeaderBoard board(database, opened.prefs, rank);
    AddToCounter(opened.prefs, kTarravelScore, 300);
    board.SubmitScore();
    database.Flush();
  }
};

[[maybe_unused]] const bool kOtherProgram =
    std::getenv("CARROM_TEST_DATA_DIR") != nullptr &&
    ::testing::RegisterTest("LeaderBoardServerOtherProgram", "AddsAnAwardAndSubmits", nullptr, nullptr,
                            __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new OtherProgramSubmits; }) != nullptr;

TEST(LeaderBoardServer, AnotherProgramsWinReachesAnOpenTopListInItsNewOrderWithinTwoSeconds) {
  const std::string url = NewDatabase();
  ASSERT_TRUE(Put(*Open(AsAdmin(url)), "LeaderBoard/kMiddle", User{"Mid", 400}.ToJson()).ok);
  std::unique_ptr<Database> watcher = Open(url);
  std::vector<std::string> order;
  const platform::db::ListenId id = watcher->GetReference(kLeaderBoardNode)
                                        .OrderByChild(kScoreMember)
                                        .LimitToLast(kTopListSize)
                                        .Listen([&](const ValueEvent& event) {
                                          if (!event.Ok())
                                            return;
                                          order.clear();
                                          for (const RankedUser& ranked : TopList(*event.snapshot))
                                            order.push_back(ranked.user.userName);
                                        });
  const auto seen = [&](const std::vector<std::string>& expected) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (order != expected && std::chrono::steady_clock::now() < end) {
      watcher->DrainMainThreadQueue();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return order == expected;
  };
  ASSERT_TRUE(seen({"Mid"}));

  const fs::path data = fs::temp_directory_path() / ("carrom-two-programs-" + std::to_string(::getpid()));
  fs::remove_all(data);
  {
    platform::PrefsOpenResult opened = platform::Prefs::Open(data);
    SetPref(opened.prefs, kPlayerName, std::string("Other"));
    SetPref(opened.prefs, kTarravelScore, 50);
  }
  const std::string command =
      "CARROM_DB_URL='" + url + "' CARROM_TEST_DATA_DIR='" + data.string() + "' /proc/" +
      std::to_string(::getpid()) +
      "/exe --gtest_filter=LeaderBoardServerOtherProgram.AddsAnAwardAndSubmits >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(seen({"Mid", "Other"}));  // 350 below 400
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(seen({"Other", "Mid"}));  // 650 above it
  watcher->Unlisten(id);
  platform::PrefsOpenResult reopened = platform::Prefs::Open(data);
  EXPECT_EQ(GetPref(reopened.prefs, kTarravelScore), 650);
  fs::remove_all(data);
}

}  // namespace
}  // namespace record
