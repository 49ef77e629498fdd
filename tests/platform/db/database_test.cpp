#include "platform/db/database.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include "platform/db/embedded_backend.hpp"

namespace platform::db {
namespace {

namespace fs = std::filesystem;

class ScratchDir {
 public:
  ScratchDir() {
    path_ = fs::temp_directory_path() /
            ("carrom-db-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

WriteResult WriteAndWait(const Reference& ref, const std::string& json) {
  std::promise<WriteResult> promise;
  ref.SetRawJsonValue(json, [&](const WriteResult& result) { promise.set_value(result); });
  return promise.get_future().get();
}

ValueEvent ReadAndWait(const Query& query) {
  std::promise<ValueEvent> promise;
  query.GetValueAsync([&](const ValueEvent& event) { promise.set_value(event); });
  return promise.get_future().get();
}

CountResult CountAndWait(const Query& query, const std::string& key) {
  std::promise<CountResult> promise;
  query.CountAbove(key, [&](const CountResult& result) { promise.set_value(result); });
  return promise.get_future().get();
}

std::vector<std::string> Keys(const ValueEvent& event) {
  std::vector<std::string> keys;
  if (event.snapshot)
    for (const Child& child : event.snapshot->children)
      keys.push_back(child.key);
  return keys;
}

// Drains the main-thread queue until `done` holds or two seconds pass.
template <typename Done>
bool DrainUntil(Database& database, Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until)
      return false;
    database.DrainMainThreadQueue();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

TEST(KeyGenerator, KeysSortInTheOrderTheyWereMadeWithinAndAcrossMilliseconds) {
  KeyGenerator keys;
  std::vector<std::string> made;
  for (std::int64_t ms :
       {1700000000000LL, 1700000000000LL, 1700000000000LL, 1700000000001LL, 1700000000500LL})
    made.push_back(keys.Next(ms));
  made.push_back(keys.Next(1600000000000LL));  // a clock that went back still sorts after
  EXPECT_TRUE(std::is_sorted(made.begin(), made.end()));
  EXPECT_EQ(std::set<std::string>(made.begin(), made.end()).size(), made.size());
  for (const std::string& key : made) {
    EXPECT_EQ(key.size(), 20u);
    EXPECT_TRUE(CheckPath(key).empty()) << key;
  }
}

TEST(KeyGenerator, TwoDevicesInTheSameMillisecondMakeDifferentKeys) {
  KeyGenerator a;
  KeyGenerator b;
  EXPECT_NE(a.Next(1700000000000LL), b.Next(1700000000000LL));
}

TEST(CheckPath, RefusesWhatCannotNameANode) {
  for (const char* bad : {"", "a//b", "/a", "a/", "a.b", "a#b", "a$b", "a[b", "a]b", "a\nb"})
    EXPECT_FALSE(CheckPath(bad).empty()) << bad;
  EXPECT_TRUE(CheckPath("LeaderBoard/-Nabc_09").empty());
  EXPECT_FALSE(CheckPath(std::string(769, 'a')).empty());
}

class EmbeddedDatabase : public ::testing::Test {
 protected:
  EmbeddedDatabase() : database(OpenEmbeddedBackend(dir.Path()).backend) {}
  ScratchDir dir;
  Database database;
};

TEST_F(EmbeddedDatabase, WritesStringsAndJsonAndReadsThemBackOrderedByAMember) {
  Reference board = database.GetReference("LeaderBoard");
  ASSERT_TRUE(WriteAndWait(board.Child("b"), R"({"userName":"Bo","score":30})").ok);
  ASSERT_TRUE(WriteAndWait(board.Child("a"), R"({"userName":"Al","score":30})").ok);
  ASSERT_TRUE(WriteAndWait(board.Child("c"), R"({"userName":"Cy","score":5})").ok);
  ASSERT_TRUE(WriteAndWait(board.Child("d"), R"({"userName":"Di"})").ok);             // no score: lowest
  ASSERT_TRUE(WriteAndWait(board.Child("c"), R"({"userName":"Cy","score":99})").ok);  // replaced

  ValueEvent all = ReadAndWait(board.OrderByChild("score"));
  ASSERT_TRUE(all.Ok()) << all.error;
  EXPECT_EQ(Keys(all), (std::vector<std::string>{"d", "a", "b", "c"}));
  EXPECT_EQ(all.snapshot->children[3].rawJson, R"({"userName":"Cy","score":99})");

  ValueEvent top = ReadAndWait(board.OrderByChild("score").LimitToLast(2));
  EXPECT_EQ(Keys(top), (std::vector<std::string>{"b", "c"}));

  std::promise<WriteResult> text;
  database.GetReference("PlayerData").Push().SetValue("MENU \"LOADED\"", [&](const WriteResult& r) {
    text.set_value(r);
  });
  ASSERT_TRUE(text.get_future().get().ok);
  ValueEvent log = ReadAndWait(database.GetReference("PlayerData").OrderByChild(""));
  ASSERT_EQ(log.snapshot->ChildrenCount(), 1u);
  EXPECT_EQ(log.snapshot->children[0].rawJson, R"("MENU \"LOADED\"")");
}

TEST_F(EmbeddedDatabase, CountAboveIsThePositionFromTheHighestMinusOne) {
  Reference board = database.GetReference("LeaderBoard");
  WriteAndWait(board.Child("a"), R"({"score":10})");
  WriteAndWait(board.Child("b"), R"({"score":10})");
  WriteAndWait(board.Child("c"), R"({"score":20})");
  WriteAndWait(board.Child("d"), R"({"userName":"x"})");
  const Query query = board.OrderByChild("score");
  // Descending order: c (20), b (10, higher key), a (10), d (no score).
  EXPECT_EQ(CountAndWait(query, "c").count, 0);
  EXPECT_EQ(CountAndWait(query, "b").count, 1);
  EXPECT_EQ(CountAndWait(query, "a").count, 2);
  EXPECT_EQ(CountAndWait(query, "d").count, 3);
  CountResult missing = CountAndWait(query, "nobody");
  EXPECT_FALSE(missing.count.has_value());
  EXPECT_TRUE(missing.error.empty());
}

TEST(EmbeddedCounts, StayRightThroughChangesRemovalsAndAnotherConnectionsWrites) {
  // The counts read a table of each child's score that triggers in the file keep: made, for the
  // records already there, at the first ordered query.
  ScratchDir dir;
  Database database(OpenEmbeddedBackend(dir.Path()).backend);
  Reference board = database.GetReference("LeaderBoard");
  for (const char* key : {"a", "b", "c", "d"})
    WriteAndWait(board.Child(key), R"({"score":10})");
  const Query query = board.OrderByChild("score");
  EXPECT_EQ(CountAndWait(query, "a").count, 3);
  WriteAndWait(board.Child("a"), R"({"score":30})");  // raised: first
  WriteAndWait(board.Child("d"), R"({"score":5})");   // lowered: last
  WriteAndWait(board.Child("e"), R"({"name":"x"})");  // no score: below everyone
  std::promise<WriteResult> removed;
  board.Child("b").RemoveValue([&](const WriteResult& r) { removed.set_value(r); });
  ASSERT_TRUE(removed.get_future().get().ok);
  {
    Database other(OpenEmbeddedBackend(dir.Path()).backend);
    WriteAndWait(other.GetReference("LeaderBoard").Child("f"), R"({"score":20})");
  }
  // a 30, f 20, c 10, d 5, e (none)
  const std::pair<const char*, int> expected[] = {{"a", 0}, {"f", 1}, {"c", 2}, {"d", 3}, {"e", 4}};
  for (const auto& [key, above] : expected)
    EXPECT_EQ(CountAndWait(query, key).count, above) << key;
  EXPECT_FALSE(CountAndWait(query, "b").count.has_value());
}

TEST_F(EmbeddedDatabase, RefusesWhatIsNotJsonABadPathOrAMemberThatIsNotPlain) {
  Reference board = database.GetReference("LeaderBoard");
  EXPECT_FALSE(WriteAndWait(board.Child("a"), "{not json").ok);
  EXPECT_FALSE(WriteAndWait(database.GetReference("Leader.Board/a"), "1").ok);
  EXPECT_FALSE(WriteAndWait(board, "1").ok);  // a node itself is not a child
  ValueEvent event = ReadAndWait(board.OrderByChild("score') --"));
  EXPECT_FALSE(event.Ok());
  EXPECT_FALSE(event.error.empty());
  EXPECT_TRUE(ReadAndWait(board.OrderByChild("score")).snapshot->children.empty());
}

TEST_F(EmbeddedDatabase, ListenersHearTheStateNowAndEachChangeOnTheMainThreadUntilRemoved) {
  Reference board = database.GetReference("LeaderBoard");
  WriteAndWait(board.Child("a"), R"({"score":1})");
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::vector<std::string>> heard;
  bool offMain = false;
  ListenId id = board.OrderByChild("score").Listen([&](const ValueEvent& event) {
    offMain = offMain || std::this_thread::get_id() != mainThread;
    heard.push_back(Keys(event));
  });
  ASSERT_TRUE(DrainUntil(database, [&] { return heard.size() == 1; }));
  EXPECT_EQ(heard[0], std::vector<std::string>{"a"});

  WriteAndWait(board.Child("b"), R"({"score":0})");
  ASSERT_TRUE(DrainUntil(database, [&] { return heard.size() == 2; }));
  EXPECT_EQ(heard[1], (std::vector<std::string>{"b", "a"}));
  // A write to another node is no change of this one.
  WriteAndWait(database.GetReference("PlayerData/x"), R"("x")");

  database.Unlisten(id);
  WriteAndWait(board.Child("c"), R"({"score":5})");
  database.Flush();
  database.DrainMainThreadQueue();
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_FALSE(offMain);
}

TEST_F(EmbeddedDatabase, AChangeQueuedBeforeUnlistenIsNotDelivered) {
  Reference board = database.GetReference("LeaderBoard");
  int heard = 0;
  ListenId id = board.OrderByChild("score").Listen([&](const ValueEvent&) { ++heard; });
  database.Flush();  // the first state is in the queue, not yet delivered
  database.Unlisten(id);
  database.DrainMainThreadQueue();
  EXPECT_EQ(heard, 0);
}

TEST_F(EmbeddedDatabase, WhatWasWrittenIsThereAfterReopeningAndAnotherConnectionsWritesWakeListeners) {
  WriteAndWait(database.GetReference("LeaderBoard/a"), R"({"score":3})");
  Database other(OpenEmbeddedBackend(dir.Path()).backend);
  EXPECT_EQ(Keys(ReadAndWait(other.GetReference("LeaderBoard").OrderByChild("score"))),
            std::vector<std::string>{"a"});

  std::vector<std::size_t> sizes;
  other.GetReference("LeaderBoard").OrderByChild("score").Listen([&](const ValueEvent& event) {
    sizes.push_back(event.snapshot ? event.snapshot->ChildrenCount() : 0);
  });
  ASSERT_TRUE(DrainUntil(other, [&] { return sizes.size() == 1; }));
  WriteAndWait(database.GetReference("LeaderBoard/b"), R"({"score":4})");
  ASSERT_TRUE(DrainUntil(other, [&] { return sizes.size() == 2; }));
  EXPECT_EQ(sizes[1], 2u);
}

TEST(EmbeddedDatabaseEnd, WritesAskedForBeforeTheEndAreKept) {
  ScratchDir dir;
  {
    Database database(OpenEmbeddedBackend(dir.Path()).backend);
    for (int i = 0; i < 50; ++i)
      database.GetReference("PlayerData").Push().SetValue("E" + std::to_string(i));
  }
  Database reopened(OpenEmbeddedBackend(dir.Path()).backend);
  EXPECT_EQ(ReadAndWait(reopened.GetReference("PlayerData").OrderByChild("")).snapshot->ChildrenCount(), 50u);
}

TEST(EmbeddedFaults, ADamagedFileIsMovedAsideAndAFreshOneServes) {
  ScratchDir dir;
  {
    std::ofstream junk(dir.Path() / kEmbeddedFileName, std::ios::binary);
    junk << std::string(8192, 'x');
  }
  EmbeddedOpenResult opened = OpenEmbeddedBackend(dir.Path());
  EXPECT_NE(opened.message.find("damaged"), std::string::npos) << opened.message;
  EXPECT_TRUE(fs::exists(dir.Path() / "leaderboard.db.damaged"));
  EXPECT_EQ(opened.path, dir.Path() / kEmbeddedFileName);
  Database database(std::move(opened.backend));
  EXPECT_TRUE(WriteAndWait(database.GetReference("LeaderBoard/a"), "1").ok);
}

TEST(EmbeddedFaults, AFolderThatCannotHoldTheFileLeavesTheDataInMemory) {
  ScratchDir dir;
  const fs::path notAFolder = dir.Path() / "file";
  std::ofstream(notAFolder) << "x";
  EmbeddedOpenResult opened = OpenEmbeddedBackend(notAFolder);
  EXPECT_TRUE(opened.path.empty());
  EXPECT_NE(opened.message.find("in memory"), std::string::npos) << opened.message;
  Database database(std::move(opened.backend));
  EXPECT_TRUE(WriteAndWait(database.GetReference("LeaderBoard/a"), "1").ok);
}

TEST(EmbeddedFaults, AWriteWhileAnotherProgramHoldsTheLockFailsAndKeepsWhatWasStored) {
  ScratchDir dir;
  Database database(OpenEmbeddedBackend(dir.Path()).backend);
  ASSERT_TRUE(WriteAndWait(database.GetReference("LeaderBoard/a"), R"({"score":1})").ok);
  // Hold the write lock from a raw connection for longer than the busy timeout.
  {
    std::promise<void> locked;
    std::promise<void> release;
    std::thread holder([&] {
      const std::string file = (dir.Path() / kEmbeddedFileName).string();
      sqlite3* raw = nullptr;
      sqlite3_open(file.c_str(), &raw);
      sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      locked.set_value();
      release.get_future().wait();
      sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(raw);
    });
    locked.get_future().wait();
    WriteResult result = WriteAndWait(database.GetReference("LeaderBoard/a"), R"({"score":2})");
    release.set_value();
    holder.join();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
  }
  ValueEvent event = ReadAndWait(database.GetReference("LeaderBoard").OrderByChild("score"));
  ASSERT_TRUE(event.Ok());
  EXPECT_EQ(event.snapshot->children.at(0).rawJson, R"({"score":1})");
  EXPECT_TRUE(WriteAndWait(database.GetReference("LeaderBoard/a"), R"({"score":3})").ok);
}

}  // namespace
}  // namespace platform::db
