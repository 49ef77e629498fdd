#pragma once

#include <optional>
#include <string>
#include <vector>

namespace match {

/// A stroke given from outside the game (the simulator's scenarios, tests): either a strike from
/// baseline x along a direction angle (degrees from +x toward +z) with a force-slider strength, or
/// a foul in which the striker is put where it falls into pocket `pocket` (0 to 3, the order of the
/// pocket markers).
struct ScriptedStroke {
  enum class Kind { Strike, PocketFoul };
  Kind kind = Kind::Strike;
  float x = 0.0f;
  float angle = 0.0f;
  float strength = 0.0f;
  int pocket = 0;
};

/// A body that was still moving when the table was stopped by force: its object name and speed
/// (units/s).
struct MovingBody {
  std::string name;
  float speed = 0.0f;
};

/// Hears what happens in a match, for tools that report it (the simulator's scenario runner) and
/// for tests. Provided to the engine as a service; the game calls it where each event happens.
class MatchObserver {
 public:
  virtual ~MatchObserver() = default;
  virtual void OnBanner(const std::string& /*text*/) {}
  virtual void OnTurn(const std::string& /*turn*/, const std::string& /*previousTurn*/) {}
  /// `name` is the puck's object name, or "Striker".
  virtual void OnPocketed(const std::string& /*name*/) {}
  virtual void OnReturned(const std::string& /*name*/, float /*x*/, float /*z*/) {}
  virtual void OnFloor(const std::string& /*name*/) {}
  /// Every body of the table is at rest after a stroke.
  virtual void OnRest() {}
  /// The table had not come to rest 30 game seconds after a stroke: every body was stopped where it
  /// was and the rules run now. `moving` lists the bodies that were still moving.
  virtual void OnForcedRest(const std::vector<MovingBody>& /*moving*/) {}
  /// A body had left the room (below the floor or past its walls) and was put back on the floor.
  virtual void OnBodyRecovered(const std::string& /*name*/) {}
  /// A board has been decided, just before its end's rules run (BoardComplete): once per board, so
  /// once for each board of a Tournament, and once for a Time Trial run whose clock ran out.
  virtual void OnBoardDecided() {}
  virtual void OnGameOver(bool /*hasWon*/, const std::string& /*title*/) {}
  /// The game-over count-up has come to rest on this value.
  virtual void OnScoreShown(int /*value*/) {}
  /// The two scoreboard labels were written (the texts they show), in the modes that keep points.
  virtual void OnPoints(const std::string& /*player*/, const std::string& /*bot*/) {}
  /// A board's banner was shown ("BOARD 3", "TIE BREAKER").
  virtual void OnBoardBanner(const std::string& /*text*/) {}
  /// The clock label of a timed mode shows a new text ("01:30").
  virtual void OnClock(const std::string& /*text*/) {}
  /// A timed mode's tip was shown or hidden.
  virtual void OnTip(bool /*shown*/) {}
  /// A stroke has been pushed (player's or opponent's).
  virtual void OnStroke(const std::string& /*turn*/) {}
  /// The striker has been placed and the side in `turn` may strike.
  virtual void OnStrokeDue(const std::string& /*turn*/) {}
  /// Asked when the opponent is about to play: a stroke to play instead of its own choice.
  virtual std::optional<ScriptedStroke> NextBotStroke() { return std::nullopt; }
};

}  // namespace match
