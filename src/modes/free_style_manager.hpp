#pragma once

#include <string_view>

#include "match/game_manager.hpp"
#include "platform/core/routine.hpp"

namespace modes {

/// Free Style: one board against the computer opponent in which either side may pocket any puck and
/// every pocketed puck scores: a white 10, a black 5, the red 30; the striker costs 20 and passes the
/// turn. A side keeps the turn while it pockets something. Once the table is empty the side with
/// more points wins (equal points lose). A win adds ((difference / 2) + 4.5) times the board's bonus
/// to the cumulative score.
class FreeStyleManager : public match::GameManager {
 public:
  /// Points of a pocketed white, black and red puck, and the cost of a pocketed striker.
  static constexpr int kWhitePoints = 10;
  static constexpr int kBlackPoints = 5;
  static constexpr int kRedPoints = 30;
  static constexpr int kStrikerPenalty = 20;
  /// How long the info panel with the three puck pictures stays up when the match starts (seconds).
  static constexpr float kInfoSeconds = 5.0f;

  /// The points of the board in play, never below 0.
  int playerPoints = 0;
  int botPoints = 0;
  /// The scoreboard panel and the info panel with its three puck pictures, from the StrikerRefs.
  platform::Ref<platform::Object> gameInfoImage;
  platform::Ref<platform::Object> freeStyleInfo;
  platform::Ref<platform::Object> whitePuckImg;
  platform::Ref<platform::Object> blackPuckImg;
  platform::Ref<platform::Object> redPuckImg;

  void BeginMatch() override;
  /// Either side may pocket any puck: the toss only decides who strikes first.
  void Toss() override;
  /// The points of the shot, the striker's penalty and who strikes next; no puck ever comes back.
  void AllCoinsStopped() override;
  /// The board ends when no white, black or red puck is left on it.
  bool IsBoardComplete() override;
  void ShowStrikerDirection(int len) override;
  /// The base stroke; the slider reaches it only while this controller runs (StrikeFromSlider).
  void PlayerStrike() override;
  /// Never: any puck may be aimed at, so the opponent's search never keeps to the red.
  bool MustPocketRed() override;
  void PucksResetted() override;
  void CalculateScore() override;
  /// Counts the match in "FreeStylePlayed", zeroes the points and racks the pucks again.
  void OnClickPlayAgain() override;
  void BoardComplete() override;

  /// The info panel with the puck set's white, red and black pictures, shown for kInfoSeconds.
  platform::Routine ShowFreeStyleInfo();
  /// Sets both sides' points (clamped to 0 and above) and shows them on the scoreboard.
  void SetPoints(int player, int bot);

 private:
  /// Writes both points to the scoreboard labels in plain decimal and tells the observer.
  void ShowPoints();
};

}  // namespace modes
