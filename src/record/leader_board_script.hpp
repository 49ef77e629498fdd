#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace platform {
class Engine;
}

namespace record {

/// The world leaderboard's side of the game: the usage log, score submission and the player's
/// world rank. The operations the match and the menus call are static and reach the backend
/// through the engine's services; without one they do nothing.
class LeaderBoardScript : public platform::Component {
 public:
  /// The player's world rank as last received; lives for the whole run of the game.
  static inline std::string myRank = "UNKNOWN";

  /// Appends an event text to the usage log.
  static void SubmitString(platform::Engine& engine, const std::string& text);
  /// Asks for the player's current world rank; the answer updates myRank later.
  static void GetCurrentWorldRanking(platform::Engine& engine);
  /// Publishes the stored cumulative score under the stored player name ("Anonymous" by default).
  static void SubmitLatestScore(platform::Engine& engine);
};

}  // namespace record
