#include "record/leader_board.hpp"

#include <gtest/gtest.h>

#include <future>
#include <random>

#include "platform/db/embedded_backend.hpp"
#include "platform/prefs/prefs.hpp"
#include "record/pref_keys.hpp"
#include "record/user.hpp"

namespace record {
namespace {

using platform::db::Backend;
using platform::db::Database;
using platform::db::ValueEvent;
using platform::db::WriteResult;

ValueEvent ReadNow(const platform::db::Query& query) {
  std::promise<ValueEvent> promise;
  query.GetValueAsync([&](const ValueEvent& event) { promise.set_value(event); });
  return promise.get_future().get();
}

void Put(Database& database, const std::string& key, const std::string& json) {
  std::promise<void> done;
  database.GetReference(kLeaderBoardNode).Child(key).SetRawJsonValue(json, [&](const WriteResult&) {
    done.set_value();
  });
  done.get_future().wait();
}

// A backend whose writes all fail, in front of a working one for the reads.
class FailingWrites : public Backend {
 public:
  explicit FailingWrites(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {}
  void Write(std::string node, std::string key, std::optional<std::string> rawJson,
             platform::db::WriteCompletion done) override {
    if (failing) {
      if (done)
        done(WriteResult{false, "refused"});
      return;
    }
    inner_->Write(std::move(node), std::move(key), std::move(rawJson), std::move(done));
  }
  void Read(platform::db::QueryShape query, platform::db::ValueHandler done) override {
    inner_->Read(std::move(query), std::move(done));
  }
  void CountAbove(platform::db::QueryShape query, std::string key,
                  platform::db::CountCompletion done) override {
    inner_->CountAbove(std::move(query), std::move(key), std::move(done));
  }
  void Listen(platform::db::ListenId id, platform::db::QueryShape query,
              platform::db::ValueHandler h) override {
    inner_->Listen(id, std::move(query), std::move(h));
  }
  void Unlisten(platform::db::ListenId id) override { inner_->Unlisten(id); }
  void Flush() override { inner_->Flush(); }
  bool failing = true;

 private:
  std::unique_ptr<Backend> inner_;
};

class LeaderBoard : public ::testing::Test {
 protected:
  LeaderBoard() {
    auto failing = std::make_unique<FailingWrites>(platform::db::OpenEmbeddedBackend({}).backend);
    writes = failing.get();
    writes->failing = false;
    database = std::make_unique<Database>(std::move(failing));
    board = std::make_unique<DatabaseLeaderBoard>(*database, prefs, rank);
  }
  platform::Prefs prefs = platform::Prefs::OpenInMemory();
  SharedText rank{"UNKNOWN"};
  FailingWrites* writes = nullptr;
  std::unique_ptr<Database> database;
  std::unique_ptr<DatabaseLeaderBoard> board;
};

TEST(User, JsonHasExactlyTheTwoMembersInOrderAndMissingOnesKeepTheirDefaults) {
  EXPECT_EQ((User{"Ann \"A\"", 42}.ToJson()), R"({"userName":"Ann \"A\"","score":42})");
  const User noName = User::FromJson(R"({"score":7})");
  EXPECT_EQ(noName.userName, "-");
  EXPECT_EQ(noName.score, 7);
  for (const char* odd : {"", "nonsense", "[1,2]", R"({"userName":5,"score":"high"})", R"({"score":1e30})"}) {
    const User user = User::FromJson(odd);
    EXPECT_EQ(user.userName, "-") << odd;
    EXPECT_EQ(user.score, 0) << odd;
  }
}

TEST(User, NamesAreShownSafely) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"Ann", "Ann"},
      {"Zoë", "Zoë"},                                   // Latin-1 has the glyph
      {"a\nb\tc\x1b", "a?b?c?"},                        // control characters
      {"\xE2\x98\x83 snow", "? snow"},                  // no glyph for U+2603
      {"bad\xFF\xFE", "bad??"},                         // not UTF-8
      {"ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLM..."}  // 24 characters cut to 16
  };
  for (const Case& c : cases)
    EXPECT_EQ(DisplayName(c.name), c.shown) << c.name;
}

TEST_F(LeaderBoard, NothingIsPublishedUnderAnonymousAndTheRankStaysUnknown) {
  board->SubmitScore();
  SetPref(prefs, kPlayerName, std::string(kAnonymous));
  SetPref(prefs, kTarravelScore, 500);
  board->SubmitScore();
  board->RequestRank();
  database->Flush();
  EXPECT_TRUE(ReadNow(database->GetReference(kLeaderBoardNode).OrderByChild(kScoreMember))
                  .snapshot->children.empty());
  EXPECT_FALSE(prefs.HasKey(kPlayerKey.name));
  EXPECT_EQ(rank.Get(), "UNKNOWN");
}

TEST_F(LeaderBoard, TheFirstSubmissionStoresAKeyAndLaterOnesReplaceTheSameRecord) {
  SetPref(prefs, kPlayerName, std::string("Ann"));
  SetPref(prefs, kTarravelScore, 10);
  board->SubmitScore();
  const std::string key = GetPref(prefs, kPlayerKey);
  EXPECT_EQ(key.size(), 20u);
  SetPref(prefs, kTarravelScore, 25);
  board->SubmitScore();
  database->Flush();
  EXPECT_EQ(GetPref(prefs, kPlayerKey), key);
  ValueEvent event = ReadNow(database->GetReference(kLeaderBoardNode).OrderByChild(kScoreMember));
  ASSERT_EQ(event.snapshot->ChildrenCount(), 1u);
  EXPECT_EQ(event.snapshot->children[0].key, key);
  EXPECT_EQ(event.snapshot->children[0].rawJson, R"({"userName":"Ann","score":25})");
}

TEST_F(LeaderBoard, AFailedFirstWriteDeletesTheKeyAndTheNextSubmissionUsesANewOne) {
  SetPref(prefs, kPlayerName, std::string("Ann"));
  SetPref(prefs, kTarravelScore, 10);
  writes->failing = true;
  board->SubmitScore();  // the completion ran at once: the key is gone
  EXPECT_FALSE(prefs.HasKey(kPlayerKey.name));
  writes->failing = false;
  board->SubmitScore();
  database->Flush();
  const std::string key = GetPref(prefs, kPlayerKey);
  ASSERT_FALSE(key.empty());
  ValueEvent event = ReadNow(database->GetReference(kLeaderBoardNode).OrderByChild(kScoreMember));
  ASSERT_EQ(event.snapshot->ChildrenCount(), 1u);
  EXPECT_EQ(event.snapshot->children[0].key, key);
  // A failed write of a record that already has its key keeps the key and its password.
  const std::string password = GetPref(prefs, kPlayerPassword);
  EXPECT_EQ(password.size(), 24u);
  writes->failing = true;
  board->SubmitScore();
  EXPECT_EQ(GetPref(prefs, kPlayerKey), key);
  EXPECT_EQ(GetPref(prefs, kPlayerPassword), password);
}

TEST_F(LeaderBoard, AKeyKeptWithoutAPasswordIsSignedUpAgainUnderTheSameKey) {
  // A key from a run on the embedded file, before the game knew passwords: a new one is made, and a
  // failed write forgets only the password, so that the next submission signs up again.
  SetPref(prefs, kPlayerName, std::string("Ann"));
  SetPref(prefs, kPlayerKey, std::string("-OldKey0000000000000"));
  writes->failing = true;
  board->SubmitScore();
  EXPECT_EQ(GetPref(prefs, kPlayerKey), "-OldKey0000000000000");
  EXPECT_FALSE(prefs.HasKey(kPlayerPassword.name));
  writes->failing = false;
  board->SubmitScore();
  database->Flush();
  EXPECT_EQ(GetPref(prefs, kPlayerPassword).size(), 24u);
  ValueEvent event = ReadNow(database->GetReference(kLeaderBoardNode).OrderByChild(kScoreMember));
  ASSERT_EQ(event.snapshot->ChildrenCount(), 1u);
  EXPECT_EQ(event.snapshot->children[0].key, "-OldKey0000000000000");
}

TEST_F(LeaderBoard, FiftySevenRecordsWithThePlayerTwelfth) {
  for (int i = 0; i < 57; ++i)
    Put(*database, "k" + std::to_string(100 + i), User{"P" + std::to_string(i), 1000 - 10 * i}.ToJson());
  // The player's 12th highest: between the 11th (900) and the 12th (890).
  SetPref(prefs, kPlayerName, std::string("Me"));
  SetPref(prefs, kTarravelScore, 895);
  board->SubmitScore();
  board->RequestRank();
  database->Flush();
  EXPECT_EQ(rank.Get(), "12");

  const auto query = database->GetReference(kLeaderBoardNode).OrderByChild(kScoreMember);
  const auto top = TopList(*ReadNow(query.LimitToLast(kTopListSize)).snapshot);
  ASSERT_EQ(top.size(), 20u);
  EXPECT_EQ(top[11].rank, 12);
  EXPECT_EQ(top[11].key, GetPref(prefs, kPlayerKey));
  EXPECT_EQ(top[11].user.userName, "Me");
  EXPECT_EQ(top[0].user.score, 1000);
}

TEST_F(LeaderBoard, FiveRecordsListFiveAndARecordWithoutANameShowsADash) {
  for (int i = 0; i < 4; ++i)
    Put(*database, "k" + std::to_string(i), User{"P" + std::to_string(i), 10 * i}.ToJson());
  Put(*database, "nameless", R"({"score":15})");
  const auto top = TopList(
      *ReadNow(database->GetReference(kLeaderBoardNode).OrderByChild(kScoreMember).LimitToLast(kTopListSize))
           .snapshot);
  ASSERT_EQ(top.size(), 5u);
  EXPECT_EQ(top[2].user.userName, "-");
  EXPECT_EQ(top[2].user.score, 15);
}

// The bounded reads (the highest 20, a count above the player) give what reading every record and
// walking it from the lowest gives, ties included.
TEST_F(LeaderBoard, BoundedReadsGiveTheAnswersOfReadingEverything) {
  std::mt19937 random(7);
  std::vector<std::string> keys;
  for (int i = 0; i < 300; ++i) {
    keys.push_back(database->NewChildKey());
    const int score = static_cast<int>(random() % 40);  // many ties
    Put(*database, keys.back(),
        i % 17 == 0 ? R"({"score":)" + std::to_string(score) + "}"
                    : User{"P" + std::to_string(i), score}.ToJson());
  }
  const auto query = database->GetReference(kLeaderBoardNode).OrderByChild(kScoreMember);
  const platform::db::Snapshot all = *ReadNow(query).snapshot;
  const auto fullTop = TopList(all);
  const auto boundedTop = TopList(*ReadNow(query.LimitToLast(kTopListSize)).snapshot);
  ASSERT_EQ(boundedTop.size(), fullTop.size());
  for (std::size_t i = 0; i < fullTop.size(); ++i) {
    EXPECT_EQ(boundedTop[i].key, fullTop[i].key);
    EXPECT_EQ(boundedTop[i].rank, fullTop[i].rank);
  }
  for (std::size_t i = 0; i < keys.size(); i += 13) {
    std::promise<platform::db::CountResult> counted;
    query.CountAbove(keys[i], [&](const platform::db::CountResult& r) { counted.set_value(r); });
    const auto result = counted.get_future().get();
    ASSERT_TRUE(result.count.has_value());
    EXPECT_EQ(*result.count + 1, RankInFullRead(all, keys[i])) << keys[i];
  }
}

TEST_F(LeaderBoard, UsageTextsAndFeedbackAnswersAreWrittenAsStrings) {
  board->AppendUsage("MENU LOADED");
  board->SendFeedBack("Love it");
  database->Flush();
  const auto usage = ReadNow(database->GetReference(kPlayerDataNode).OrderByChild(""));
  ASSERT_EQ(usage.snapshot->ChildrenCount(), 1u);
  EXPECT_EQ(usage.snapshot->children[0].rawJson, R"("MENU LOADED")");
  const auto answers = ReadNow(database->GetReference(kPlayerFeedBacksNode).OrderByChild(""));
  ASSERT_EQ(answers.snapshot->ChildrenCount(), 1u);
  EXPECT_EQ(answers.snapshot->children[0].rawJson, R"("Love it")");
  EXPECT_EQ(board->usage, std::vector<std::string>{"MENU LOADED"});
}

}  // namespace
}  // namespace record
