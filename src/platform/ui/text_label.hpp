#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/core/component.hpp"

namespace platform::ui {

enum class TextAlign { Left, Centre, Right };

/// A line (or lines) of text on a widget.
class TextLabel : public Component {
 public:
  std::string text;
  glm::vec4 color{1.0f};
  float fontSize = 32.0f;  // reference pixels
  TextAlign align = TextAlign::Centre;
  bool bold = false;
  /// Lines too wide for the widget are broken at spaces (a single word wider than it stays whole).
  bool wrap = false;
};

}  // namespace platform::ui
