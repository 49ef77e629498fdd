/*
 * Turns a camera's settings and its object's transform into matrices and converts between screen
 * pixels and the world. ViewMatrix supplies the camera space that WorldToScreenPoint projects
 * from, while ScreenPointToRay builds a camera-space direction and rotates it into the world. Both
 * conversions use the same half-angle tangent and aspect, so those formulas must change together.
 */
#include "platform/render/camera.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"

namespace platform::render {

Camera* FindMainCamera(const Scene& scene) {
  for (Camera* camera : scene.FindComponents<Camera>()) {
    if (camera->isMain)
      return camera;
  }
  return nullptr;
}

glm::mat4 ViewMatrix(const Object& cameraObject) {
  const Transform& t = cameraObject.GetTransform();
  // Rotation applies first, then translation. The object's scale is left out, so camera-space
  // depth stays in world units.
  const glm::mat4 cameraToWorld =
      glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::inverse(cameraToWorld);
}

glm::mat4 ProjectionMatrix(const Camera& camera, float aspect) {
  return glm::perspectiveLH_NO(glm::radians(camera.verticalFov), aspect, camera.nearPlane, camera.farPlane);
}

Ray ScreenPointToRay(const Camera& camera, glm::vec2 screenSize, glm::vec2 point) {
  const Transform& t = camera.GetObject().GetTransform();
  const float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
  // Maps pixels to -1..1: on an 800 × 600 screen, (600, 300) gives (0.5, 0). An empty screen
  // counts as its centre, avoiding a division by zero.
  const glm::vec2 ndc =
      screenSize.x > 0.0f && screenSize.y > 0.0f ? point / screenSize * 2.0f - 1.0f : glm::vec2(0.0f);
  const float tanHalf = std::tan(glm::radians(camera.verticalFov) * 0.5f);
  const glm::vec3 local(ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1.0f);
  Ray ray;
  ray.direction = glm::normalize(t.Rotation() * local);
  ray.origin = t.Position() + ray.direction * (camera.nearPlane / glm::length(local));
  return ray;
}

glm::vec3 WorldToScreenPoint(const Camera& camera, glm::vec2 screenSize, glm::vec3 world) {
  const glm::vec3 local = glm::vec3(ViewMatrix(camera.GetObject()) * glm::vec4(world, 1.0f));
  const float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
  const float tanHalf = std::tan(glm::radians(camera.verticalFov) * 0.5f);
  // A point level with the camera has no finite projection, so it gets the screen centre and depth
  // 0.
  if (std::abs(local.z) < 1e-9f)
    return {screenSize * 0.5f, 0.0f};
  const glm::vec2 ndc(local.x / (local.z * tanHalf * aspect), local.y / (local.z * tanHalf));
  return {(ndc + 1.0f) * 0.5f * screenSize, local.z};
}

}  // namespace platform::render
