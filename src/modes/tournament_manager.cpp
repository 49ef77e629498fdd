#include "modes/tournament_manager.hpp"

#include <algorithm>
#include <cmath>

#include "match/board_features.hpp"
#include "match/puck_features.hpp"
#include "match/pucks_on_board.hpp"
#include "match/striker_refs.hpp"
#include "match/tags.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/image.hpp"
#include "record/leader_board_script.hpp"
#include "record/pref_keys.hpp"

namespace modes {

using match::tags::kBlackPuck;
using match::tags::kWhitePuck;

void TournamentManager::BeginMatch() {
  SendUsage("STARTING TOURNAMENT");
  if (platform::Object* refsObject = GetScene().FindWithTag(match::tags::kDummyStrikerRefs)) {
    if (auto* refs = refsObject->GetComponent<match::StrikerRefs>()) {
      playerPointsText = refs->playerPointsText;
      botPointsText = refs->botPointsText;
      gameInfoImage = refs->gameInfoImage;
      puckImg = refs->puckImg;
      boardNoText = refs->boardNoText;
    }
  }
  if (platform::Object* image = puckImg.Get())
    image->SetActive(true);
  // The base activation ends in the toss, whose TossComplete starts board 1.
  GameManager::BeginMatch();
  record::AddToCounter(Prefs(), record::kTournamentsPlayed, 1);
  if (platform::Object* panel = gameInfoImage.Get())
    panel->SetActive(true);
}

void TournamentManager::SetArrowLength() {
  if (!movingArrow)
    return;
  movingArrow->EnableKeyword(platform::render::kAimArrowTiling);
  movingArrow->SetVector(platform::render::kAimArrowTiling, {8.0f, 1.0f, 0.0f, 0.0f});
}

void TournamentManager::TossComplete() {
  GameManager::TossComplete();
  if (turn == match::kPlayerTurn)
    breaker = match::kPlayerSide;
  if (turn == match::kBotTurn)
    breaker = match::kBotSide;
  ++boardNo;
  StartRoutine(ShowBoardNo("BOARD " + std::to_string(boardNo)));
  ShowTurnColour();
  ShowSideColours();
}

platform::Routine TournamentManager::ShowBoardNo(std::string st) {
  // The banner belongs to the match screen; keep only a handle across the wait.
  const platform::Ref<platform::Object> banner = boardNoText;
  const std::string text = boardNo == kTieBreakerBoard ? std::string("TIE BREAKER") : std::move(st);
  if (platform::Object* object = banner.Get()) {
    object->SetActive(true);
    if (auto* label = object->GetComponentInChildren<platform::ui::TextLabel>())
      label->text = text;
  }
  if (match::MatchObserver* observer = Observer())
    observer->OnBoardBanner(text);
  co_await platform::Seconds(kBoardBannerSeconds);
  if (platform::Object* object = banner.Get())
    object->SetActive(false);
}

void TournamentManager::AllCoinsStopped() {
  GameManager::AllCoinsStopped();
  ShowTurnColour();
}

void TournamentManager::PlayerStrike() {
  GameManager::PlayerStrike();
}

void TournamentManager::BoardComplete() {
  SendUsage("TOURNAMENT BOARD COMPLETE");
  const match::PucksOnBoard left = match::CountPucksOnBoard(*this);
  // Both colours cleared by one shot: the player has cleared its own, so the board is the player's.
  const bool playerWon = (left.white == 0 && HasTag(playerPucksTag, kWhitePuck)) ||
                         (left.black == 0 && HasTag(playerPucksTag, kBlackPuck));
  int& winner = playerWon ? playerPoints : botPoints;
  const std::string_view winnerSide = playerWon ? match::kPlayerSide : match::kBotSide;
  if (redCoveredBy == winnerSide && winner + kQueenBonus <= kQueenBonusLimit)
    winner += kQueenBonus;
  // The winner's own colour is cleared, so what is left is the loser's.
  winner += left.white + left.black;
  playerPoints = std::min(playerPoints, kWinningPoints);
  botPoints = std::min(botPoints, kWinningPoints);
  ShowPoints();
  const bool afterDecidingBoard = boardNo >= kDecidingBoard;
  if (playerPoints == kWinningPoints) {
    record::AddToCounter(Prefs(), record::kTournamentsWon, 1);
    GameOver(true);
  } else if (botPoints == kWinningPoints) {
    record::AddToCounter(Prefs(), record::kTournamentsLost, 1);
    GameOver(false);
  } else if (afterDecidingBoard && playerPoints > botPoints) {
    record::AddToCounter(Prefs(), record::kTournamentsWon, 1);
    GameOver(true);
  } else if (afterDecidingBoard && botPoints > playerPoints) {
    record::AddToCounter(Prefs(), record::kTournamentsLost, 1);
    GameOver(false);
  } else {
    // Fewer than eight boards, or equal points after them: the next board follows at once.
    ShowPoints();
    StartRoutine(ResetPucks());
  }
}

bool TournamentManager::TournamentOver() const {
  return playerPoints >= kWinningPoints || botPoints >= kWinningPoints ||
         (boardNo >= kDecidingBoard && playerPoints != botPoints);
}

void TournamentManager::ShowPoints() {
  const std::string player = std::to_string(playerPoints);
  const std::string bot = std::to_string(botPoints);
  if (platform::ui::TextLabel* label = playerPointsText.Get())
    label->text = player;
  if (platform::ui::TextLabel* label = botPointsText.Get())
    label->text = bot;
  if (match::MatchObserver* observer = Observer())
    observer->OnPoints(player, bot);
}

void TournamentManager::PucksResetted() {
  if (TournamentOver()) {
    playerPoints = 0;
    botPoints = 0;
    boardNo = 0;
    ShowPoints();
    Toss();
  } else {
    // The side that did not break the last board breaks this one, with white; no toss banner.
    const std::string_view next = breaker == match::kPlayerSide ? match::kBotTurn : match::kPlayerTurn;
    AssignTossColours(next);
    SetFirstTurn(next);
    TossComplete();
  }
  ShowPuckSprite(puckImg.Get(), kWhitePuck);
}

void TournamentManager::CalculateScore() {
  const int value = (playerPoints - botPoints) * 5 + 45;
  const float bonus = BoardScoreBonus();
  const auto award = static_cast<int>(std::trunc(static_cast<float>(value) * bonus));
  record::AddToCounter(Prefs(), record::kTarravelScore, award);
  record::LeaderBoardScript::SubmitLatestScore(GetEngine());
}

void TournamentManager::OnClickPlayAgain() {
  GameManager::OnClickPlayAgain();
}

void TournamentManager::ShowTurnColour() {
  const std::vector<std::string>* side = nullptr;
  if (turn == match::kPlayerTurn)
    side = &playerPucksTag;
  if (turn == match::kBotTurn)
    side = &botPucksTag;
  if (side == nullptr)
    return;
  if (HasTag(*side, kWhitePuck)) {
    ShowPuckSprite(puckImg.Get(), kWhitePuck);
  } else if (HasTag(*side, kBlackPuck)) {
    ShowPuckSprite(puckImg.Get(), kBlackPuck);
  }
}

void TournamentManager::ShowSideColours() {
  const auto swatchOf = [](const platform::Ref<platform::ui::TextLabel>& label) -> platform::Object* {
    platform::ui::TextLabel* text = label.Get();
    return text != nullptr ? &text->GetObject() : nullptr;
  };
  ShowPuckSprite(swatchOf(playerPointsText), HasTag(playerPucksTag, kWhitePuck) ? kWhitePuck : kBlackPuck);
  ShowPuckSprite(swatchOf(botPointsText), HasTag(botPucksTag, kWhitePuck) ? kWhitePuck : kBlackPuck);
}

void TournamentManager::ShowPuckSprite(platform::Object* image, std::string_view colour) {
  platform::Object* pucks = allPucks.Get();
  if (image == nullptr || pucks == nullptr)
    return;
  auto* features = pucks->GetComponent<match::PuckFeatures>();
  auto* picture = image->GetComponentInChildren<platform::ui::Image>(true);
  if (features == nullptr || picture == nullptr)
    return;
  picture->sprite = colour == kWhitePuck ? features->whitePuck : features->blackPuck;
}

}  // namespace modes
