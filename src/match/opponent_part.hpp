#pragma once

// The computer opponent as seen by the match controller: a component on the striker that plays the
// opponent's turns for whichever controller calls it. It keeps no state of its own: the candidates,
// the search's figures and missedBefore stay in the controller's fields, read and written through
// the controller passed to each operation. GameManager's opponent operations forward to the part
// on their own object, so the controller never calls the opponent's code directly.

#include <optional>

#include "match/match_observer.hpp"
#include "match/shot_records.hpp"
#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"

namespace match {

class GameManager;

class OpponentPart : public platform::Component {
 public:
  /// The opening shot of a board: the rack turned, one of the opening patterns played, the stroke
  /// handed over to the rules.
  virtual platform::Routine BotBreak(GameManager& manager) = 0;
  /// The turn after the opening: the shot search, the choice of a shot and its stroke.
  virtual platform::Routine Sweep(GameManager& manager) = 0;
  /// The choice among manager.sweepData2s (direct, combination, then rebound shots), or nothing.
  [[nodiscard]] virtual std::optional<bot::SweepData2> GetBestShot(const GameManager& manager) const = 0;
  /// Plays a direct, combination or rebound shot, then hands the stroke over to the rules.
  virtual platform::Routine BotStrike(GameManager& manager, bot::SweepData2 bestShot) = 0;
  /// Plays a pocket-aimed or last-resort shot, then hands the stroke over to the rules.
  virtual platform::Routine BotStrike2(GameManager& manager, bot::SweepData3 bestShot) = 0;
  /// Plays a stroke given from outside through the opponent's own approach and push.
  virtual platform::Routine PlayScriptedBotStroke(GameManager& manager, ScriptedStroke stroke) = 0;
};

}  // namespace match
