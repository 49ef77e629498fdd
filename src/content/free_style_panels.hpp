#pragma once

#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/text_label.hpp"

namespace match {
class StrikerRefs;
}

namespace content {

/// The match screen's widgets of the points modes, built hidden under the match screen's canvas and
/// shown by the mode that uses them: the scoreboard and Free Style's info panel with the three puck
/// pictures. Built before the game-over panel and the pause menu, so that those are drawn over them.
struct PointsPanels {
  /// The scoreboard panel and its two points labels.
  platform::Ref<platform::Object> gameInfoImage;
  platform::Ref<platform::ui::TextLabel> playerPointsText;
  platform::Ref<platform::ui::TextLabel> botPointsText;
  /// The info panel and its three puck pictures.
  platform::Ref<platform::Object> freeStyleInfo;
  platform::Ref<platform::Object> whitePuckImg;
  platform::Ref<platform::Object> blackPuckImg;
  platform::Ref<platform::Object> redPuckImg;

  /// Hands the widgets to the controllers through the match screen's references.
  void FillRefs(match::StrikerRefs& refs) const;
};

/// Builds every widget of PointsPanels under the match screen's canvas `game`.
[[nodiscard]] PointsPanels BuildFreeStylePanels(platform::Scene& scene, platform::Object& game);

/// The scoreboard at the top of the screen: the player's points on the left, the opponent's on the
/// right (gameInfoImage, playerPointsText, botPointsText).
void BuildScoreboardLabels(platform::Scene& scene, platform::Object& game, PointsPanels& panels);

/// The panel shown as a Free Style match starts: the white, red and black puck pictures with their
/// points and a line on the striker and the turn (freeStyleInfo and the three pictures).
void BuildFreeStyleInfo(platform::Scene& scene, platform::Object& game, PointsPanels& panels);

}  // namespace content
