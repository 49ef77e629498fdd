#pragma once

#include <string>
#include <string_view>

#include "match/game_manager.hpp"
#include "platform/ui/text_label.hpp"

namespace modes {

/// The Tournament: a series of boards against the computer opponent under the shared rules. The
/// winner of a board scores one point for every puck the loser has left, plus 5 for a red it covered
/// while that keeps it at 28 or below. The first side to 29 wins; otherwise the points decide after
/// the eighth board, and equal points then lead to tie-breaker boards. The break alternates from
/// board to board, and the breaker plays white.
class TournamentManager : public match::GameManager {
 public:
  /// Points at which a side wins the tournament at once; a total above it is shown as it.
  static constexpr int kWinningPoints = 29;
  /// The red's bonus for the winner of a board who covered it.
  static constexpr int kQueenBonus = 5;
  /// The bonus is given only while it keeps the winner at or below this total.
  static constexpr int kQueenBonusLimit = 28;
  /// Boards after which unequal points decide the tournament.
  static constexpr int kDecidingBoard = 8;
  /// The board announced as the tie breaker (the first after the deciding board).
  static constexpr int kTieBreakerBoard = kDecidingBoard + 1;
  /// Seconds the board banner stays.
  static constexpr float kBoardBannerSeconds = 2.0f;

  /// The player's tournament points, 0 to 29.
  int playerPoints = 0;
  /// The opponent's tournament points, 0 to 29.
  int botPoints = 0;
  /// The board in play: 0 before the first board, 1 once its toss is complete.
  int boardNo = 0;
  /// The side that had the first turn of the board in play: match::kPlayerSide or match::kBotSide.
  std::string breaker = match::kPlayerSide;
  /// The scoreboard's two labels, from strf.
  platform::Ref<platform::ui::TextLabel> playerPointsText;
  platform::Ref<platform::ui::TextLabel> botPointsText;
  /// The scoreboard panel that holds the two labels, from strf.
  platform::Ref<platform::Object> gameInfoImage;
  /// The board banner ("BOARD 3", "TIE BREAKER"), from strf.
  platform::Ref<platform::Object> boardNoText;
  /// Shows the colour of the side to play, from strf.
  platform::Ref<platform::Object> puckImg;

  void BeginMatch() override;
  /// A shorter aim line than the other modes': fewer arrows along the line's material.
  void SetArrowLength() override;
  /// The base placement, then the board is counted (its breaker, number and banner).
  void TossComplete() override;
  /// The base rules, then the colour of the side to play.
  void AllCoinsStopped() override;
  /// The base stroke; the slider reaches it only while this controller runs (StrikeFromSlider).
  void PlayerStrike() override;
  /// After a finished tournament a new one with a fresh toss; otherwise the next board, broken by
  /// the side that did not break the last one.
  void PucksResetted() override;
  /// The award of a won tournament: (player's points - opponent's) x 5 + 45, times the board's bonus.
  void CalculateScore() override;
  /// The base re-rack; PucksResetted then finds the finished tournament and starts a new one.
  void OnClickPlayAgain() override;
  /// Scores the board for its winner and decides whether the tournament is over.
  void BoardComplete() override;

  /// The board banner: shows `st` ("TIE BREAKER" on the ninth board) for 2 seconds (a routine;
  /// start it and do not wait for it).
  platform::Routine ShowBoardNo(std::string st);
  /// Writes both points into the scoreboard's labels and tells the observer.
  void ShowPoints();
  /// Between boards (from the end of one to the count of the next): the board just played decided
  /// the tournament, as a side has 29 or the points differ after the eighth board.
  [[nodiscard]] bool TournamentOver() const;

 private:
  /// Shows the colour of the side in `turn` on the colour image (any other turn: unchanged).
  void ShowTurnColour();
  /// Shows the white or black sprite of the puck set on `image`'s picture.
  void ShowPuckSprite(platform::Object* image, std::string_view colour);
  /// Gives each scoreboard label's swatch the colour its side plays in this board.
  void ShowSideColours();
};

}  // namespace modes
