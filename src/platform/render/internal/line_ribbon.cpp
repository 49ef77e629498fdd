#include "platform/render/internal/line_ribbon.hpp"

#include <cmath>

namespace platform::render::internal {

namespace {

// An object axis at least this close to vertical (the cosine of about 73 degrees) makes a plane
// flat enough to lay the ribbon in.
constexpr float kFlatEnough = 0.3f;

}  // namespace

bool BuildLineRibbon(glm::vec3 start, glm::vec3 end, float width, const std::array<glm::vec3, 3>& objectAxes,
                     glm::vec3 cameraPosition, std::array<RibbonVertex, 4>& corners) {
  const glm::vec3 along = end - start;
  const float length = glm::length(along);
  if (!(length > 1e-6f) || !(width > 0.0f))
    return false;
  const glm::vec3 direction = along / length;
  const glm::vec3 middle = (start + end) * 0.5f;
  glm::vec3 toCamera = cameraPosition - middle;
  toCamera = glm::length(toCamera) > 1e-6f ? glm::normalize(toCamera) : glm::vec3(0.0f, 1.0f, 0.0f);

  // The object's plane that holds the line (its normal an axis not along the line) and lies most
  // nearly flat; when none is anywhere near flat (a standing line), the one facing the camera best.
  glm::vec3 normal(0.0f);
  float flattest = -1.0f;
  glm::vec3 facingNormal(0.0f);
  float facing = -1.0f;
  for (glm::vec3 axis : objectAxes) {
    if (!(glm::length(axis) > 1e-6f))
      continue;
    axis = glm::normalize(axis);
    if (std::abs(glm::dot(axis, direction)) > 0.99f)
      continue;
    if (const float upness = std::abs(axis.y); upness > flattest) {
      flattest = upness;
      normal = axis;
    }
    if (const float towards = std::abs(glm::dot(axis, toCamera)); towards > facing) {
      facing = towards;
      facingNormal = axis;
    }
  }
  if (flattest < kFlatEnough)
    normal = facingNormal;
  glm::vec3 side = glm::cross(normal, direction);
  if (!(glm::length(side) > 1e-6f))
    side = glm::cross(toCamera, direction);
  if (!(glm::length(side) > 1e-6f))
    side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), direction);
  if (!(glm::length(side) > 1e-6f))
    side = glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), direction);
  side = glm::normalize(side);
  // The ribbon's own normal, square to the line and its width, turned towards the camera.
  normal = glm::normalize(glm::cross(direction, side));
  if (glm::dot(normal, toCamera) < 0.0f)
    normal = -normal;

  const glm::vec3 half = side * (width * 0.5f);
  corners[0] = {start - half, normal, {0.0f, 0.0f}};
  corners[1] = {start + half, normal, {0.0f, 1.0f}};
  corners[2] = {end - half, normal, {1.0f, 0.0f}};
  corners[3] = {end + half, normal, {1.0f, 1.0f}};
  return true;
}

}  // namespace platform::render::internal
