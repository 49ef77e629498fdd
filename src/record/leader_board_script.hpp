#pragma once

#include <string>

#include "platform/core/component.hpp"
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
};

}  // namespace record
