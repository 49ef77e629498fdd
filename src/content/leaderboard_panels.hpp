#pragma once

#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"

namespace content {

/// The world leaderboard's two panels.
struct LeaderBoardPanels {
  platform::Ref<platform::Object> namePanel;  // the name entry ("NamePanel")
  platform::Ref<platform::Object> board;      // the world leaderboard ("LeaderBoardPanel")
};

/// The world leaderboard's panels over the menu: the board (20 rows of rank, name and score, the
/// player's own row, the loading text, a close button) and the name entry, on a canvas of their own
/// ("LeaderBoardCanvas"), both hidden. The statistics screen's LEADERBOARD button opens them.
[[nodiscard]] LeaderBoardPanels BuildLeaderBoardPanels(platform::Scene& scene);

}  // namespace content
