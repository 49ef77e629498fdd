#pragma once

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/registry.hpp"
#include "platform/db/database.hpp"
#include "record/leader_board.hpp"

namespace platform {
class Engine;
}

namespace record {

/// The world leaderboard's side of the game: the usage log, score submission, the player's world
/// rank and the feedback answers. The static operations reach the backend through the engine's
/// services; without one they do nothing.
class LeaderBoardScript : public platform::Component {
 public:
  /// The player's world rank as last received; lives for the whole run of the game. Written by the
  /// database's worker thread and read by the game-over panel, so it is handed over whole.
  static inline SharedText myRank{"UNKNOWN"};

  /// Appends an event text to the usage log.
  static void SubmitString(platform::Engine& engine, const std::string& text);
  /// Asks for the player's current world rank; the answer updates myRank later.
  static void GetCurrentWorldRanking(platform::Engine& engine);
  /// Publishes the stored cumulative score under the stored player name (nothing for "Anonymous").
  static void SubmitLatestScore(platform::Engine& engine);
  /// Writes one feedback answer under "PlayerFeedBacks".
  static void SendFeedBack(platform::Engine& engine, const std::string& answer);

  /// The rows: every image under it with text labels (rank, name, score), 20 of them.
  platform::Ref<platform::Object> panel;
  /// The player's own row: rank, name with "(YOU)", score. Not under `panel`.
  platform::Ref<platform::Object> myScore;
  /// Shown until the first good data arrives.
  platform::Ref<platform::Object> loadingTxt;

  /// First activation: submits the score, then listens to the leaderboard.
  void Start() override;
  /// Stops listening (the rows keep the last texts written).
  void OnDisable() override;
  /// Starts listening for the highest records of "LeaderBoard" by "score".
  void GetLeaderBoardScores();
  /// A new state of the highest records (main thread): an error or no data is ignored.
  void HandleValueChanged(const platform::db::ValueEvent& event);
  /// Shows the player's own row (main thread).
  void ShowOwnRow(int rank, const std::string& name, int score);

 private:
  platform::db::ListenId listening_ = 0;
};

/// The name entry: a confirm with at least two characters stores "PlayerName" and opens the
/// leaderboard.
class SetName : public platform::Component {
 public:
  /// The text input (a platform::ui::TextInput on it or under it).
  platform::Ref<platform::Object> inputField;
  platform::Ref<platform::Object> leaderBoardPanel;
  /// The longest name taken (characters).
  static constexpr int kMaxNameCharacters = 24;

  void SetPlayerName();
};

}  // namespace record
