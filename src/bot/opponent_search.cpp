// The computer opponent's turn after the opening: the shot search on the table as it stands, the
// choice of a shot in three tiers, and the start of the stroke that plays it.

#include <spdlog/spdlog.h>

#include "bot/computer_opponent.hpp"
#include "bot/shot_search.hpp"
#include "match/board_features.hpp"
#include "match/game_manager.hpp"
#include "platform/core/engine.hpp"

namespace bot {

using match::BoardFeatures;
using match::GameManager;
using platform::Object;

namespace {

/// The search's steps for a board: its angle step (whole degrees, at least 1) and baseline step
/// (world units, positive). A board that breaks that rule is searched with the defaults.
SearchSettings SettingsFor(const BoardFeatures* features) {
  SearchSettings settings;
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

SearchTable ComputerOpponent::SearchTableOf(const GameManager& manager) const {
  return bot::SearchTableOf(manager, manager.StrikerRadius());
}

platform::Routine ComputerOpponent::SearchShots(GameManager& manager) {
  const Object* board = manager.carromBoard.Get();
  const SearchSettings settings =
      SettingsFor(board != nullptr ? board->GetComponent<BoardFeatures>() : nullptr);
  ShotSearch search(
      manager.Physics(), SearchTableOf(manager), settings,
      {&manager.primarySweeps, &manager.sweepData2s, &manager.sweepData3s, &manager.botPucksTag},
      manager.searchStats);
  co_await search.Run();
}

platform::Routine ComputerOpponent::Sweep(GameManager& manager) {
  co_await SearchShots(manager);
  if (const std::optional<SweepData2> best = GetBestShot(manager)) {
    manager.HidePocketMarkersAfterBreak();
    manager.StartRoutine(BotStrike(manager, *best));
    co_return;
  }
  co_await platform::Seconds(0.1f);
  const std::optional<SweepData3> aimed = ChoosePocketAimedShot(manager);
  const SweepData3 shot = aimed ? *aimed : LastResortShot(manager);
  manager.HidePocketMarkersAfterBreak();
  manager.StartRoutine(BotStrike2(manager, shot));
}

}  // namespace bot
