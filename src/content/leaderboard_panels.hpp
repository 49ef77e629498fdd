#pragma once

#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"

namespace content {

/// The world leaderboard's panels over the menu: the board (20 rows of rank, name and score, the
/// player's own row, the loading text, a close button) and the name entry, on a canvas of their own
/// ("LeaderBoardCanvas"), both hidden. The menu's LEADERBOARD button ("LeaderBoardButton", under
/// `menu`) opens the name entry when no "PlayerName" is stored, else the board.
void BuildLeaderBoardPanels(platform::Scene& scene, platform::Object& menu);

}  // namespace content
