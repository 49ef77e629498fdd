#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace platform::ui {

/// Where a widget sits on the screen, relative to its parent's rect (the canvas for a top-level
/// widget): anchors and pivot as fractions of the parent (0,0 bottom left, 1,1 top right), position
/// and size in reference pixels. Showing and hiding a widget is activating its object.
class UiRect : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0.0f};  // offset of the pivot from the anchors' reference point, pixels
  glm::vec2 size{100.0f};    // pixels (added to the anchors' span when the anchors are apart)
};

}  // namespace platform::ui
