#pragma once

// The computer opponent: the component on the striker that plays the opponent's turns for the
// match controller. Its work is split by subject:
//   bot/opponent_strokes.cpp  the opening break, the strokes that play a chosen record, the
//                             placement miss and the stroke given from outside
//   bot/opponent_search.cpp   the shot search and the whole turn after the opening (Sweep)
//   bot/opponent_choice.cpp   the choice of a shot in three tiers
//   bot/opponent_force.cpp    the force routines and the force of a record
// Every operation takes the controller it plays for: the part keeps nothing between calls.

#include <glm/glm.hpp>
#include <optional>

#include "match/opponent_part.hpp"
#include "match/shot_records.hpp"

namespace match {
class GameManager;
}

namespace bot {

struct PushInputs;
struct SearchTable;

class ComputerOpponent : public match::OpponentPart {
 public:
  // ---- The controller's opponent operations ---------------------------------------------------
  platform::Routine BotBreak(match::GameManager& manager) override;
  /// SearchShots, then GetBestShot and BotStrike, or the pocket-aimed choice (or the last resort)
  /// and BotStrike2.
  platform::Routine Sweep(match::GameManager& manager) override;
  [[nodiscard]] std::optional<SweepData2> GetBestShot(const match::GameManager& manager) const override;
  platform::Routine BotStrike(match::GameManager& manager, SweepData2 bestShot) override;
  platform::Routine BotStrike2(match::GameManager& manager, SweepData3 bestShot) override;
  /// Down from above the opponent's spot to baseline x, a rest of 1 s, then the push, with the
  /// force slider's units of strength, along the given direction; or the striker is dropped into a
  /// pocket after 1 s.
  platform::Routine PlayScriptedBotStroke(match::GameManager& manager, match::ScriptedStroke stroke) override;

  // ---- The steps of a turn, for the simulator's tools and tests ------------------------------
  /// The shot search alone: fills primarySweeps, sweepData2s and sweepData3s from the table as it
  /// stands, from the opponent's baseline, for the tags in botPucksTag, and puts the table back
  /// (pucks unfrozen; the pocket markers stay shown). Chooses and plays nothing.
  platform::Routine SearchShots(match::GameManager& manager);
  /// The pocket-aimed choice: keeps in sweepData3s only the records whose approach angle is at most
  /// 65 degrees, and picks one that sends an own puck at its nearest pocket marker, or nothing.
  [[nodiscard]] std::optional<SweepData3> ChoosePocketAimedShot(match::GameManager& manager);
  /// The shot when nothing else was found: straight at an own puck from the opponent's spot.
  [[nodiscard]] SweepData3 LastResortShot(match::GameManager& manager);
  /// The strokes of BotStrike and BotStrike2 without the hand-over: placement miss (BotStrike
  /// only), the approach, a rest of 1 s, the push and the stroke sound.
  platform::Routine PlayShot(match::GameManager& manager, SweepData2 bestShot);
  platform::Routine PlayShot(match::GameManager& manager, SweepData3 bestShot);
  /// The stroke of BotBreak for the given pattern (0 to 3, bot/break_shot.hpp) without the
  /// hand-over: the rack turned, the approach, a rest of 1 s, the sound and the push.
  platform::Routine PlayBreak(match::GameManager& manager, int pattern);
  /// The placement miss of BotStrike for a shot from `strikerPos`: the sideways shift along x in
  /// world units (0: no miss). May set missedBefore; never shifts onto a puck.
  [[nodiscard]] float PlacementMiss(match::GameManager& manager, glm::vec3 strikerPos);
  /// The force the record's routine adds to the striker, for one fixed step in continuous mode:
  /// hit2 (direct), hit3 (combination) or hit5 (rebound) by hitCount, with their accuracy draw.
  [[nodiscard]] glm::vec3 ShotForce(match::GameManager& manager, const SweepData2& bs);
  /// The force of hit2 on a pocket-aimed or last-resort record (no accuracy draw).
  [[nodiscard]] glm::vec3 ShotForce(match::GameManager& manager, const SweepData3& bs);
  /// The table objects the search works on, from the controller's fields.
  [[nodiscard]] SearchTable SearchTableOf(const match::GameManager& manager) const;

 private:
  // The force routines: each adds one push to the striker.
  /// The digits are no counts: hit2 is the direct shot, hit3 the combination, hit5 the rebound.
  void hit2(match::GameManager& manager, const SweepData2& bs);
  void hit3(match::GameManager& manager, const SweepData2& bs);
  void hit5(match::GameManager& manager, const SweepData2& bs);
  void hit2(match::GameManager& manager, const SweepData3& bs);
  /// The masses and the smoothness factor the force model reads, as the table holds them now.
  [[nodiscard]] PushInputs PushInputsNow(const match::GameManager& manager) const;
};

/// The computer opponent on the controller's own object, or nullptr when it has none.
[[nodiscard]] ComputerOpponent* OpponentOf(const match::GameManager& manager);

}  // namespace bot
