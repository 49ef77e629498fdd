#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/db/database.hpp"
#include "record/user.hpp"

namespace platform {
class Prefs;
}

namespace record {

/// The database's nodes.
inline constexpr const char* kLeaderBoardNode = "LeaderBoard";
inline constexpr const char* kPlayerDataNode = "PlayerData";
inline constexpr const char* kPlayerFeedBacksNode = "PlayerFeedBacks";
/// The member the leaderboard is ordered by, and how many records its panel lists.
inline constexpr const char* kScoreMember = "score";
inline constexpr int kTopListSize = 20;

/// A text that threads hand over whole: one writes a new value, another reads the latest, never a
/// mix of the two.
class SharedText {
 public:
  explicit SharedText(std::string value) : value_(std::move(value)) {}
  SharedText& operator=(std::string value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
    return *this;
  }
  [[nodiscard]] std::string Get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

 private:
  mutable std::mutex mutex_;
  std::string value_;
};

/// One listed record: its position from the highest score (1 first), key and record.
struct RankedUser {
  int rank = 0;
  std::string key;
  User user;
};

/// The top list from an ascending snapshot (the whole node, or its highest records): the first
/// `count` records from the highest, each with its position.
[[nodiscard]] std::vector<RankedUser> TopList(const platform::db::Snapshot& ascending,
                                              int count = kTopListSize);
/// The position from the highest of the child `key` in an ascending snapshot of the whole node; 0
/// when it is not there.
[[nodiscard]] int RankInFullRead(const platform::db::Snapshot& ascending, const std::string& key);

/// Where the leaderboard, the usage log and the player's rank go. The game's main provides one to the
/// engine as a service.
class LeaderBoardBackend {
 public:
  virtual ~LeaderBoardBackend() = default;
  /// Appends one usage-event text to the log.
  virtual void AppendUsage(const std::string& text) = 0;
  /// Publishes the stored cumulative score under the stored name (never under "Anonymous").
  virtual void SubmitScore() = 0;
  /// Asks for the player's world rank; the answer, when one comes, replaces LeaderBoardScript::myRank.
  virtual void RequestRank() = 0;
  /// Writes one feedback answer.
  virtual void SendFeedBack(const std::string& answer) = 0;
};

/// The leaderboard on the game's database: the usage log under "PlayerData", the records under
/// "LeaderBoard" with the player's own key in "PlayerKey", the answers under "PlayerFeedBacks". The
/// completions run on the database's worker thread and only replace `myRank` whole or delete
/// "PlayerKey" (the preferences store is safe from any thread).
class DatabaseLeaderBoard : public LeaderBoardBackend {
 public:
  DatabaseLeaderBoard(platform::db::Database& database, platform::Prefs& prefs, SharedText& rank)
      : database_(database), prefs_(prefs), rank_(rank) {}

  void AppendUsage(const std::string& text) override;
  void SubmitScore() override;
  void RequestRank() override;
  void SendFeedBack(const std::string& answer) override;

  /// The usage texts of this run, in order (what tools and tests look at).
  std::vector<std::string> usage;
  /// Hears every usage text as it is appended (the simulator reports them).
  std::function<void(const std::string&)> onUsage;

 private:
  platform::db::Database& database_;
  platform::Prefs& prefs_;
  SharedText& rank_;
};

}  // namespace record
