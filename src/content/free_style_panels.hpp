#pragma once

#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/text_label.hpp"

namespace match {
class StrikerRefs;
}

namespace content {

/// Free Style's info panel with the three puck pictures, built hidden under the match screen's
/// canvas and shown as a Free Style match starts (its scoreboard is the points modes' one, built
/// with Tournament's panels). Built before the game-over panel and the pause menu, so that those are drawn
/// over them.
struct PointsPanels {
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

/// The panel shown as a Free Style match starts: the white, red and black puck pictures with their
/// points and a line on the striker and the turn (freeStyleInfo and the three pictures).
void BuildFreeStyleInfo(platform::Scene& scene, platform::Object& game, PointsPanels& panels);

}  // namespace content
