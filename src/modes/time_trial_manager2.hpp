#pragma once

#include <string>

#include "match/game_manager.hpp"
#include "platform/core/routine.hpp"

namespace modes {

/// Time Trial: the player alone against the clock, with the full rack to clear (white, black and
/// red, in any order) in 90 seconds. The clock runs only from the moment the striker has been set
/// down for a shot until the stroke: the time the pucks roll and the striker is carried back is
/// free. A pocketed striker returns one pocketed puck. A cleared table wins an award that grows
/// with the time left; the clock reaching zero loses the run. There is no toss and no opponent.
class TimeTrialManager2 : public match::GameManager {
 public:
  /// A run's time on the clock (seconds).
  static constexpr float kRunSeconds = 90.0f;
  /// How long the tip stays on screen (seconds of game time).
  static constexpr float kTipSeconds = 5.0f;

  /// Seconds left on the clock.
  float time = kRunSeconds;
  /// The clock stands: at activation, from each stroke until the striker is set down again, and
  /// after the end of a run.
  bool stopTime = true;
  /// The result of the run, set just before the run ends and cleared once it has ended.
  bool hasWon = false;
  /// The clock panel, shown while the mode runs.
  platform::Ref<platform::Object> timeInfoImg;
  /// The object whose text label shows the clock ("01:30").
  platform::Ref<platform::Object> timeText;
  /// The tip panel, shown on entering the mode until it has once stayed its full time.
  platform::Ref<platform::Object> timeTrialTip;

  void BeginMatch() override;
  /// No toss: the player strikes every shot and may pocket every colour.
  void Toss() override;
  /// The striker is down for the next shot: the clock runs.
  void StrikerMoved() override;
  /// The rules of a solo run: a striker foul returns the red if it fell in this shot, else the
  /// first pocketed white or black puck; the run is won once the table is cleared.
  void AllCoinsStopped() override;
  /// No white, black or red puck is left on the table.
  bool IsBoardComplete() override;
  /// The base step, then the clock: it counts down in game time and ends the run at zero.
  void FrameStep() override;
  void ShowStrikerDirection(int len) override;
  /// Stops the clock and strikes, only while this controller runs and the slider is off 0.
  void PlayerStrike() override;
  /// A new run: 90 seconds on the clock, and the striker placed for the first shot.
  void PucksResetted() override;
  /// The award for a cleared table: (2 + (t + 1) × 1.2 + (20 − n)) × the board's bonus, t the
  /// seconds left rounded up and n the pucks left on the table.
  void CalculateScore() override;
  /// Counts the run in "TimeTrialPlayed", then the base re-rack.
  void OnClickPlayAgain() override;
  void BoardComplete() override;

  /// The tip: shown for kTipSeconds, then hidden and remembered as seen ("TimetrialTip").
  platform::Routine ShowTimeTrialTip();

  /// The clock label's text for `seconds` left: "MM:SS" of the seconds rounded up, so that any
  /// time above zero shows at least "00:01".
  [[nodiscard]] static std::string ClockText(float seconds);

 protected:
  /// A tip still on screen goes with the mode: hidden, and not remembered as seen.
  void OnDisable() override;

 private:
  /// Writes the clock label, telling the observer when its text changes.
  void ShowClock(const std::string& text);
  void ShowTip(bool shown);

  std::string clockShown_;
  platform::RoutineHandle tipRoutine_;
};

}  // namespace modes
