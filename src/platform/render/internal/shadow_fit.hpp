#pragma once

#include <glm/glm.hpp>

namespace platform::render::internal {

/// The world-to-shadow-map matrix of a directional light travelling along `lightForward`: an
/// orthographic view whose clip box just holds the world box [boxMin, boxMax] (world units), depth
/// growing along the light. A zero direction is taken as straight down.
[[nodiscard]] glm::mat4 FitShadowProjection(glm::vec3 lightForward, glm::vec3 boxMin, glm::vec3 boxMax);

}  // namespace platform::render::internal
