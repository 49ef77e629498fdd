// The computer opponent's turn after the opening: the shot search on the table as it stands, the
// choice of a shot in three tiers, and the start of the stroke that plays it.

#include <spdlog/spdlog.h>

#include "bot/shot_search.hpp"
#include "match/board_features.hpp"
#include "match/game_manager.hpp"
#include "platform/core/engine.hpp"

namespace match {

using platform::Object;

namespace {

/// The search's steps for a board: its angle step (whole degrees, at least 1) and baseline step
/// (world units, positive). A board that breaks that rule is searched with the defaults.
bot::SearchSettings SettingsFor(const BoardFeatures* features) {
  bot::SearchSettings settings;
  const BoardFeatures defaults;
  int angle = features != nullptr ? features->sweepAngle : defaults.sweepAngle;
  float offset = features != nullptr ? features->sweepOffset : defaults.sweepOffset;
  if (angle < 1) {
    spdlog::error("board sweepAngle {} is below 1 degree; fix the board's catalogue entry. Searching with {}",
                  angle, defaults.sweepAngle);
    angle = defaults.sweepAngle;
  }
  if (!(offset > 0.0f)) {
    spdlog::error("board sweepOffset {} is not positive; fix the board's catalogue entry. Searching with {}",
                  offset, defaults.sweepOffset);
    offset = defaults.sweepOffset;
  }
  settings.fanStep = static_cast<float>(angle);
  settings.baselineStep = offset;
  // The extra degree after a near contact belongs to the one-degree fan only.
  settings.nearContactExtraDegree = angle == 1;
  return settings;
}

}  // namespace

bot::SearchTable GameManager::SearchTableOf() const {
  return bot::SearchTableOf(*this, StrikerRadius());
}

platform::Routine GameManager::SearchShots() {
  const Object* board = carromBoard.Get();
  const bot::SearchSettings settings =
      SettingsFor(board != nullptr ? board->GetComponent<BoardFeatures>() : nullptr);
  bot::ShotSearch search(Physics(), SearchTableOf(), settings,
                         {&primarySweeps, &sweepData2s, &sweepData3s, &botPucksTag}, searchStats);
  co_await search.Run();
}

platform::Routine GameManager::Sweep() {
  co_await SearchShots();
  if (const std::optional<bot::SweepData2> best = GetBestShot()) {
    HidePocketMarkersAfterBreak();
    StartRoutine(BotStrike(*best));
    co_return;
  }
  co_await platform::Seconds(0.1f);
  const std::optional<bot::SweepData3> aimed = ChoosePocketAimedShot();
  const bot::SweepData3 shot = aimed ? *aimed : LastResortShot();
  HidePocketMarkersAfterBreak();
  StartRoutine(BotStrike2(shot));
}

}  // namespace match
