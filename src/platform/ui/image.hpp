#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/core/component.hpp"

namespace platform::ui {

/// A picture on a widget: a generated sprite by name, tinted by a colour.
class Image : public Component {
 public:
  std::string sprite;  // empty: a plain rectangle of `color`
  glm::vec4 color{1.0f};
  /// Whether touches on the picture count as over the UI (so they do not reach the board).
  bool raycastTarget = false;
  /// A disc-shaped picture (a striker, a puck): drawn with round corners, as a disc without a texture.
  bool round = false;
};

}  // namespace platform::ui
