#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.hpp"

namespace platform {
class Scene;
}

namespace platform::render {

/// A camera looking along its object's forward (+z) axis, with its object's right (+x) to the right
/// of the picture and up (+y) at its top.
class Camera : public Component {
 public:
  float verticalFov = 60.0f;  // degrees
  float nearPlane = 0.05f;    // world units
  float farPlane = 200.0f;
  bool isMain = true;
};

/// The scene's main camera: the first camera on an active object that has isMain; null without one.
[[nodiscard]] Camera* FindMainCamera(const Scene& scene);

/// A half-line in world coordinates; `direction` has length 1.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

/// World to camera coordinates for a camera object (camera space: +x right, +y up, +z forward).
[[nodiscard]] glm::mat4 ViewMatrix(const Object& cameraObject);
/// Camera space to OpenGL clip space for a picture of `aspect` = width / height.
[[nodiscard]] glm::mat4 ProjectionMatrix(const Camera& camera, float aspect);
/// The ray from the camera through a screen point (pixels, origin bottom left, y upward) on a screen
/// of `screenSize` pixels. It starts on the near plane.
[[nodiscard]] Ray ScreenPointToRay(const Camera& camera, glm::vec2 screenSize, glm::vec2 point);
/// Where a world point appears on the screen (pixels, y upward); z is the distance in front of the
/// camera along its forward axis (negative: behind it).
[[nodiscard]] glm::vec3 WorldToScreenPoint(const Camera& camera, glm::vec2 screenSize, glm::vec3 world);

}  // namespace platform::render
