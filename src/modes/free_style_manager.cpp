#include "modes/free_style_manager.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "match/board_features.hpp"
#include "match/match_observer.hpp"
#include "match/pocket_script.hpp"
#include "match/puck_features.hpp"
#include "match/pucks_on_board.hpp"
#include "match/striker_refs.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"
#include "record/leader_board_script.hpp"
#include "record/pref_keys.hpp"

namespace modes {

using match::PocketScript;
namespace tags = match::tags;

void FreeStyleManager::BeginMatch() {
  SendUsage("FREE STYLE STARTING");
  record::AddToCounter(Prefs(), record::kFreeStylePlayed, 1);
  platform::Object* puckImg = nullptr;
  if (platform::Object* refsObject = GetScene().FindWithTag(tags::kDummyStrikerRefs)) {
    if (auto* refs = refsObject->GetComponent<match::StrikerRefs>()) {
      gameInfoImage = refs->gameInfoImage;
      freeStyleInfo = refs->freeStyleInfo;
      whitePuckImg = refs->whitePuckImg;
      blackPuckImg = refs->blackPuckImg;
      redPuckImg = refs->redPuckImg;
      puckImg = refs->puckImg.Get();
      // Nor does a side's colour beside its points on the scoreboard: the discs under the labels go.
      for (const platform::Ref<platform::ui::TextLabel>& label :
           {refs->playerPointsText, refs->botPointsText}) {
        if (platform::ui::TextLabel* text = label.Get()) {
          for (platform::ui::Image* disc :
               text->GetObject().GetComponentsInChildren<platform::ui::Image>(true))
            disc->GetObject().SetActive(false);
        }
      }
    }
  }
  GameManager::BeginMatch();
  StartRoutine(ShowFreeStyleInfo());
  if (platform::Object* panel = gameInfoImage.Get())
    panel->SetActive(true);
  // The colour to play means nothing here: either side may pocket any puck.
  if (puckImg != nullptr)
    puckImg->SetActive(false);
  // 0 each as a match begins, unless something (a scenario) has set the points already.
  ShowPoints();
}

platform::Routine FreeStyleManager::ShowFreeStyleInfo() {
  platform::Object* info = freeStyleInfo.Get();
  if (info == nullptr)
    co_return;
  info->SetActive(true);
  platform::Object* pucks = allPucks.Get();
  if (auto* features = pucks != nullptr ? pucks->GetComponent<match::PuckFeatures>() : nullptr) {
    const auto show = [](const platform::Ref<platform::Object>& image, const auto& sprite) {
      platform::Object* object = image.Get();
      if (auto* picture =
              object != nullptr ? object->GetComponentInChildren<platform::ui::Image>(true) : nullptr)
        picture->sprite = sprite;
    };
    show(whitePuckImg, features->whitePuck);
    show(redPuckImg, features->redPuck);
    show(blackPuckImg, features->blackPuck);
  }
  co_await platform::Seconds(kInfoSeconds);
  if (platform::Object* shown = freeStyleInfo.Get())
    shown->SetActive(false);
}

void FreeStyleManager::Toss() {
  playerPucksTag.clear();
  botPucksTag.clear();
  const bool playerStarts = GetEngine().GetRandom().Range(0, 2) == 1;
  StartRoutine(ShowGameInfo(playerStarts ? "YOU WON THE TOSS" : "OPPONENT WON THE TOSS"));
  playerPucksTag = {std::string(tags::kWhitePuck), std::string(tags::kRedPuck),
                    std::string(tags::kBlackPuck)};
  botPucksTag = {std::string(tags::kBlackPuck), std::string(tags::kRedPuck), std::string(tags::kWhitePuck)};
  SetFirstTurn(playerStarts ? match::kPlayerTurn : match::kBotTurn);
  TossComplete();
}

void FreeStyleManager::AllCoinsStopped() {
  RecordPlayerPocketed();
  const int pocketed =
      PocketScript::whitePuckCount + PocketScript::blackPuckCount + PocketScript::redPuckCount;
  const int shotPoints = kWhitePoints * PocketScript::whitePuckCount +
                         kBlackPoints * PocketScript::blackPuckCount +
                         kRedPoints * PocketScript::redPuckCount;
  const bool isPlayer = turn == match::kPlayerTurn;
  const bool isBot = turn == match::kBotTurn;
  if (PocketScript::StrikerPocketed) {
    // The striker's penalty, less what the shot pocketed; the turn passes and nothing comes back.
    PocketScript::StrikerPocketed = false;
    StartRoutine(ShowGameInfo("FOUL! STRIKER POCKETED"));
    if (isPlayer)
      playerPoints += shotPoints - kStrikerPenalty;
    if (isBot)
      botPoints += shotPoints - kStrikerPenalty;
    PassTurn();
    playerPoints = std::max(playerPoints, 0);
    botPoints = std::max(botPoints, 0);
    ClearShotCounters();
  } else if (isPlayer) {
    if (pocketed > 0) {
      playerPoints += shotPoints;
      ClearShotCounters();
    } else {
      PassTurn();
    }
  } else if (isBot) {
    if (pocketed > 0) {
      missedBefore = false;
      botPoints += shotPoints;
      ClearShotCounters();
    } else {
      missedBefore = true;
      PassTurn();
    }
  }
  ShowPoints();
  ContinueOrEndBoard();
}

bool FreeStyleManager::IsBoardComplete() {
  const match::PucksOnBoard left = match::CountPucksOnBoard(*this);
  return left.white == 0 && left.black == 0 && left.red == 0;
}

void FreeStyleManager::ShowStrikerDirection(int) {
  GameManager::ShowStrikerDirection(5);
}

void FreeStyleManager::PlayerStrike() {
  GameManager::PlayerStrike();
}

bool FreeStyleManager::MustPocketRed() {
  return false;
}

void FreeStyleManager::PucksResetted() {
  SetPoints(0, 0);
  Toss();
}

void FreeStyleManager::CalculateScore() {
  // Integer halving truncates toward zero.
  const int difference = (playerPoints - botPoints) / 2;
  const float bonus = BoardScoreBonus();
  const auto award = static_cast<int>(std::trunc((static_cast<float>(difference) + 4.5f) * bonus));
  record::AddToCounter(Prefs(), record::kTarravelScore, award);
  record::LeaderBoardScript::SubmitLatestScore(GetEngine());
}

void FreeStyleManager::OnClickPlayAgain() {
  record::AddToCounter(Prefs(), record::kFreeStylePlayed, 1);
  SetPoints(0, 0);
  // The base reloads the cumulative score and racks the pucks; PucksResetted tosses again.
  GameManager::OnClickPlayAgain();
}

void FreeStyleManager::BoardComplete() {
  SendUsage("FREE STYLE OVER");
  const bool won = playerPoints > botPoints;  // equal points lose
  record::AddToCounter(Prefs(), won ? record::kFreeStyleWon : record::kFreeStyleLost, 1);
  GameOver(won);
}

void FreeStyleManager::SetPoints(int player, int bot) {
  playerPoints = std::max(player, 0);
  botPoints = std::max(bot, 0);
  ShowPoints();
}

void FreeStyleManager::ShowPoints() {
  const std::string playerText = std::to_string(playerPoints);
  const std::string botText = std::to_string(botPoints);
  if (match::StrikerRefs* refs = strf.Get()) {
    if (platform::ui::TextLabel* label = refs->playerPointsText.Get())
      label->text = playerText;
    if (platform::ui::TextLabel* label = refs->botPointsText.Get())
      label->text = botText;
  }
  if (match::MatchObserver* observer = Observer())
    observer->OnPoints(playerText, botText);
}

}  // namespace modes
