#include "platform/render/internal/shadow_fit.hpp"

#include <cmath>
#include <limits>

namespace platform::render::internal {

glm::mat4 FitShadowProjection(glm::vec3 lightForward, glm::vec3 boxMin, glm::vec3 boxMax) {
  const glm::vec3 forward =
      glm::length(lightForward) > 1e-6f ? glm::normalize(lightForward) : glm::vec3(0.0f, -1.0f, 0.0f);
  const glm::vec3 helper =
      std::abs(forward.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::vec3 right = glm::normalize(glm::cross(helper, forward));
  const glm::vec3 up = glm::cross(forward, right);
  // Light space: rows right, up, forward (GLM matrices are indexed by column).
  glm::mat4 view(1.0f);
  for (int i = 0; i < 3; ++i) {
    view[i][0] = right[i];
    view[i][1] = up[i];
    view[i][2] = forward[i];
  }
  glm::vec3 low(std::numeric_limits<float>::max());
  glm::vec3 high(std::numeric_limits<float>::lowest());
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 world((corner & 1) != 0 ? boxMax.x : boxMin.x, (corner & 2) != 0 ? boxMax.y : boxMin.y,
                          (corner & 4) != 0 ? boxMax.z : boxMin.z);
    const glm::vec3 light = glm::vec3(view * glm::vec4(world, 1.0f));
    low = glm::min(low, light);
    high = glm::max(high, light);
  }
  // A little room in depth so that surfaces on the box's faces stay inside the clip range.
  const float depthMargin = 0.01f * (high.z - low.z) + 0.01f;
  low.z -= depthMargin;
  high.z += depthMargin;
  const glm::vec3 extent = glm::max(high - low, glm::vec3(1e-4f));
  glm::mat4 ortho(1.0f);
  for (int i = 0; i < 3; ++i) {
    ortho[i][i] = 2.0f / extent[i];
    ortho[3][i] = -(high[i] + low[i]) / extent[i];
  }
  return ortho * view;
}

}  // namespace platform::render::internal
