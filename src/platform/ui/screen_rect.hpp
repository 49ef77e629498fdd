#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "platform/core/object.hpp"

namespace platform::ui {

/// A rectangle on the screen in pixels, y upward.
struct ScreenRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  [[nodiscard]] glm::vec2 Centre() const { return (min + max) * 0.5f; }
};

/// Where a widget is drawn on a screen of `screenSize` pixels; nothing when it is not under a canvas.
[[nodiscard]] std::optional<ScreenRect> ScreenRectOf(const Object& widget, glm::vec2 screenSize);

}  // namespace platform::ui
