#include "modes/practice_manager.hpp"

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

void PracticeManager::BeginMatch() {
  SendUsage("STARTING QUICKPLAY");
  record::AddToCounter(Prefs(), record::kQuickPlayed, 1);
  if (platform::Object* refsObject = GetScene().FindWithTag(match::tags::kDummyStrikerRefs)) {
    if (auto* refs = refsObject->GetComponent<match::StrikerRefs>())
      puckImg = refs->puckImg;
  }
  GameManager::BeginMatch();
  if (platform::Object* image = puckImg.Get())
    image->SetActive(true);
  ShowPuckSprite(kWhitePuck);
}

void PracticeManager::ShowPuckSprite(std::string_view colour) {
  platform::Object* image = puckImg.Get();
  platform::Object* pucks = allPucks.Get();
  if (image == nullptr || pucks == nullptr)
    return;
  auto* features = pucks->GetComponent<match::PuckFeatures>();
  auto* picture = image->GetComponentInChildren<platform::ui::Image>(true);
  if (features == nullptr || picture == nullptr)
    return;
  picture->sprite = colour == kWhitePuck   ? features->whitePuck
                    : colour == kBlackPuck ? features->blackPuck
                                           : features->redPuck;
}

void PracticeManager::AllCoinsStopped() {
  GameManager::AllCoinsStopped();
  const std::vector<std::string>* side = nullptr;
  if (turn == match::kPlayerTurn)
    side = &playerPucksTag;
  if (turn == match::kBotTurn)
    side = &botPucksTag;
  if (side == nullptr)
    return;
  if (HasTag(*side, kWhitePuck)) {
    ShowPuckSprite(kWhitePuck);
  } else if (HasTag(*side, kBlackPuck)) {
    ShowPuckSprite(kBlackPuck);
  }
}

void PracticeManager::ShowStrikerDirection(int) {
  GameManager::ShowStrikerDirection(5);
}

void PracticeManager::PlayerStrike() {
  GameManager::PlayerStrike();
}

void PracticeManager::PucksResetted() {
  Toss();
  ShowPuckSprite(kWhitePuck);
}

void PracticeManager::CalculateScore() {
  const match::PucksOnBoard left = match::CountPucksOnBoard(*this);
  const int opponentLeft = HasTag(playerPucksTag, kWhitePuck) ? left.black : left.white;
  const int value = opponentLeft + 4 + (redCoveredBy == match::kPlayerSide ? 3 : 0);
  const float bonus = BoardScoreBonus();
  const auto award = static_cast<int>(std::trunc(static_cast<float>(value) * bonus));
  record::AddToCounter(Prefs(), record::kTarravelScore, award);
  record::LeaderBoardScript::SubmitLatestScore(GetEngine());
}

void PracticeManager::OnClickPlayAgain() {
  record::AddToCounter(Prefs(), record::kQuickPlayed, 1);
  GameManager::OnClickPlayAgain();
}

void PracticeManager::BoardComplete() {
  SendUsage("QUICK PLAY OVER");
  const match::PucksOnBoard left = match::CountPucksOnBoard(*this);
  const bool won = (left.white == 0 && HasTag(playerPucksTag, kWhitePuck)) ||
                   (left.black == 0 && HasTag(playerPucksTag, kBlackPuck));
  record::AddToCounter(Prefs(), won ? record::kQuickPlayWon : record::kQuickPlayLost, 1);
  GameOver(won);
}

}  // namespace modes
