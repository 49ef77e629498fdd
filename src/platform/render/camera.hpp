#pragma once

#include "platform/core/component.hpp"

namespace platform::render {

/// A camera looking along its object's forward (+z) axis.
class Camera : public Component {
 public:
  float verticalFov = 60.0f;  // degrees
  float nearPlane = 0.05f;    // world units
  float farPlane = 200.0f;
  bool isMain = true;
};

}  // namespace platform::render
