#pragma once

#include "match/game_manager.hpp"

namespace modes {

/// Quick Play: one board against the computer opponent under the shared rules. The side that clears
/// its colour wins; a win adds the opponent's pucks left, plus 4, plus 3 for a red covered by the
/// player, times the board's bonus, to the cumulative score.
class PracticeManager : public match::GameManager {
 public:
  /// Shows the colour of the side to play.
  platform::Ref<platform::Object> puckImg;

  void BeginMatch() override;
  void AllCoinsStopped() override;
  void ShowStrikerDirection(int len) override;
  /// The base stroke; the slider reaches it only while this controller runs (StrikeFromSlider).
  void PlayerStrike() override;
  void PucksResetted() override;
  void CalculateScore() override;
  /// Counts the match in "QuickPlayed", then the base re-rack; reached only while this controller
  /// runs (PlayAgainFromPanel).
  void OnClickPlayAgain() override;
  void BoardComplete() override;

 private:
  /// Shows the white, black or red sprite of the puck set on the colour image.
  void ShowPuckSprite(std::string_view colour);
};

}  // namespace modes
