#pragma once

#include <functional>
#include <string>
#include <vector>

namespace record {

/// Where the leaderboard, the usage log and the player's rank live. The game's main provides one
/// to the engine as a service; without a hosted database the local one keeps what it is given.
class LeaderBoardBackend {
 public:
  virtual ~LeaderBoardBackend() = default;
  /// Appends one usage-event text to the log.
  virtual void AppendUsage(const std::string& text) = 0;
  /// Publishes the player's cumulative score under their name.
  virtual void SubmitScore(const std::string& playerName, int score) = 0;
  /// Asks for the player's world rank; the answer, when one comes, replaces LeaderBoardScript::myRank.
  virtual void RequestRank() = 0;
};

/// The leaderboard of a game that has no hosted database: it keeps the usage texts and the
/// submitted scores of this run, and knows no world rank.
class LocalLeaderBoard : public LeaderBoardBackend {
 public:
  struct Score {
    std::string playerName;
    int score = 0;
  };
  void AppendUsage(const std::string& text) override {
    usage.push_back(text);
    if (onUsage)
      onUsage(text);
  }
  void SubmitScore(const std::string& playerName, int value) override {
    scores.push_back({playerName, value});
  }
  void RequestRank() override { ++rankRequests; }

  std::vector<std::string> usage;
  std::vector<Score> scores;
  int rankRequests = 0;
  /// Hears every usage text as it is appended (the simulator reports them).
  std::function<void(const std::string&)> onUsage;
};

}  // namespace record
