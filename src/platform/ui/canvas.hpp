#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace platform::ui {

/// The root of a screen's widgets. Layouts are made for a portrait reference resolution and scaled
/// to the window.
class Canvas : public Component {
 public:
  glm::vec2 referenceSize{1080.0f, 1920.0f};  // pixels
  int sortOrder = 0;  // canvases with a higher order are drawn over lower ones
};

}  // namespace platform::ui
