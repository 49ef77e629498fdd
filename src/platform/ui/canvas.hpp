#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace platform::ui {

/// The root of a screen's widgets. Layouts are made for a portrait reference resolution and scaled
/// to the window.
class Canvas : public Component {
 public:
  glm::vec2 referenceSize{1080.0f, 1920.0f};  // pixels
  int sortOrder = 0;  // canvases with a higher order are drawn over lower ones, and take touches first
  /// How the reference layout scales to the screen: 0 follows the width ratio, 1 the height ratio,
  /// between them a geometric blend (0.5: the square root of the two ratios' product).
  float matchWidthOrHeight = 0.5f;
};

}  // namespace platform::ui
