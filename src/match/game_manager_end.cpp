// The end of a board: game over with the count-up of the score, playing again, and the review
// request after a good run of wins.

#include "match/board_features.hpp"
#include "match/game_manager.hpp"
#include "match/match_observer.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/review_service.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"
#include "record/leader_board_script.hpp"
#include "record/pref_keys.hpp"

namespace match {

using platform::Object;

namespace {

platform::ui::TextLabel* LabelOf(const platform::Ref<Object>& ref) {
  Object* object = ref.Get();
  return object != nullptr ? object->GetComponentInChildren<platform::ui::TextLabel>(true) : nullptr;
}

void SetRankLabel(const platform::Ref<Object>& rank) {
  if (auto* label = LabelOf(rank))
    label->text = "Current world rank: " + record::LeaderBoardScript::myRank.Get();
}

}  // namespace

void GameManager::BoardComplete() {}

void GameManager::CalculateScore() {}

void GameManager::GameOver(bool hasWon) {
  if (hasWon)
    CalculateScore();
  if (Object* panel = gameOverPanel.Get())
    panel->SetActive(true);
  const glm::vec4 colour = hasWon ? kGameWonColour : kGameLostColour;
  const std::string title = hasWon ? "YOU WON !" : "YOU LOST !";
  SendUsage(hasWon ? "GAME WON" : "GAME LOST");
  if (auto* label = LabelOf(gameOverTitle)) {
    label->text = title;
    label->color = colour;
  }
  if (Object* underline = gameOverunderline.Get()) {
    if (auto* image = underline->GetComponentInChildren<platform::ui::Image>(true))
      image->color = colour;
  }
  if (MatchObserver* observer = Observer())
    observer->OnGameOver(hasWon, title);
  if (hasWon)
    StartRoutine(GetRating());
  const int currentScore = record::GetPref(Prefs(), record::kTarravelScore);
  StartRoutine(UpdateScore(score, currentScore));
  record::LeaderBoardScript::GetCurrentWorldRanking(GetEngine());
  SetRankLabel(gameOverRank);
}

platform::Routine GameManager::UpdateScore(int fromScore, int currentScore) {
  co_await platform::EndOfFrame();
  for (;;) {
    SetRankLabel(gameOverRank);
    if (auto* label = LabelOf(gameOverScore))
      label->text = "SCORE: " + std::to_string(fromScore);
    if (fromScore < currentScore) {
      ++fromScore;
    } else if (fromScore > currentScore) {
      --fromScore;
    } else {
      break;
    }
    co_await platform::EndOfFrame();
  }
  if (MatchObserver* observer = Observer())
    observer->OnScoreShown(fromScore);
  co_await platform::Seconds(1.0f);
  SetRankLabel(gameOverRank);
}

void GameManager::OnClickPlayAgain() {
  score = record::GetPref(Prefs(), record::kTarravelScore);
  StartRoutine(ResetPucks());
}

platform::Routine GameManager::GetRating() {
  const platform::Prefs& prefs = Prefs();
  // 32-bit arithmetic that wraps like the stored integers do (unsigned, so no overflow is undefined).
  const auto get = [&prefs](record::IntPrefKey key) {
    return static_cast<uint32_t>(record::GetPref(prefs, key));
  };
  const uint32_t sum = 50u * get(record::kTournamentsWon) - 20u * get(record::kTournamentsLost) +
                       10u * (get(record::kQuickPlayWon) + get(record::kFreeStyleWon)) -
                       5u * (get(record::kQuickPlayLost) + get(record::kFreeStyleLost)) +
                       40u * get(record::kTimeTrialWon) - 2u * get(record::kTimeTrialLost) +
                       get(record::kPlayerEngagement);
  const auto e = static_cast<int32_t>(sum);
  if (e <= 1000)
    co_return;
  auto* service = GetEngine().FindService<platform::ReviewService>();
  if (service == nullptr)
    co_return;
  reviewManager = service->CreateManager();
  // The results stay owned by these locals while the conditions look at them through pointers.
  const std::shared_ptr<const platform::ReviewRequest> request = reviewManager->RequestReviewFlow();
  const platform::ReviewRequest* requested = request.get();
  co_await platform::Until([requested] { return requested->done; });
  if (!request->ok)
    co_return;
  const std::shared_ptr<const platform::AsyncResult> launch = reviewManager->LaunchReviewFlow(request->info);
  const platform::AsyncResult* launched = launch.get();
  co_await platform::Until([launched] { return launched->done; });
}

float GameManager::BoardScoreBonus() {
  if (platform::Object* board = GetScene().FindWithTag(tags::kFullBoard)) {
    if (auto* features = board->GetComponent<BoardFeatures>())
      return features->scoreBonus;
  }
  return 1.0f;
}

}  // namespace match
