#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace platform::ui {

/// A picture on a widget: a generated sprite by name, tinted by a colour.
class Image : public Component {
 public:
  std::string sprite;  // empty: a plain rectangle of `color`
  glm::vec4 color{1.0f};
};

}  // namespace platform::ui
