#pragma once

#include <functional>

#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"

namespace content {

/// The statistics screen over the menu, hidden until opened: on a canvas of its own
/// ("StatsCanvas"), a shade over the whole menu ("StatsScreen", with meta::ShowStats) and on it the
/// panel "StatsPanel" with the title, the score ("SCORE: "),
/// the pucks pocketed, a heading over each mode's three lines (played, won, lost), the leaderboard
/// button "LeaderBoardButton" (the name entry `namePanel` while no name is stored, else the world
/// leaderboard `leaderBoardPanel`) and "StatsBackButton", which closes it. Returns the call that
/// opens it (the menu's STATISTICS button).
[[nodiscard]] std::function<void()> BuildStatsScreen(platform::Scene& scene,
                                                     platform::Ref<platform::Object> namePanel,
                                                     platform::Ref<platform::Object> leaderBoardPanel);

}  // namespace content
