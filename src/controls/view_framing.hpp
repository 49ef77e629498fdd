#pragma once

// The lens of the main camera, chosen for the screen's shape: a vertical field of view of 60
// degrees, widened on a narrow screen until the horizontal field of view is 58 degrees. With the
// resting view the board places (content/board_template.cpp), the whole board with its four
// pockets is then on a portrait phone as on a landscape window, the player's baseline in the lower
// part of the picture.

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace controls {

class ViewFraming : public platform::Component {
 public:
  static constexpr float kVerticalFov = 60.0f;         // degrees, on a screen wide enough
  static constexpr float kLeastHorizontalFov = 58.0f;  // degrees, on every screen

  /// The vertical field of view (degrees) for a screen of `screenSize` pixels; 60 for an empty one.
  [[nodiscard]] static float VerticalFovFor(glm::vec2 screenSize);

 protected:
  /// Sets the camera's field of view for this frame's screen (the input service's screen size) once
  /// the menu side on the camera (if any) has brought it to the table; 60 degrees on the menu.
  void Update() override;
};

}  // namespace controls
