#pragma once

#include <array>
#include <glm/glm.hpp>

#include "platform/core/component.hpp"
#include "platform/render/material.hpp"

namespace platform::render {

/// A two-point line drawn in its object's own coordinates (or in world coordinates), with a
/// material; the aim line of the striker is one.
class LineRenderer : public Component {
 public:
  std::array<glm::vec3, 2> points{glm::vec3(0.0f), glm::vec3(0.0f)};
  bool useWorldSpace = false;
  float width = 0.05f;  // world units
  MaterialHandle material;

  void SetPosition(int index, glm::vec3 point) { points.at(static_cast<size_t>(index)) = point; }
  [[nodiscard]] glm::vec3 GetPosition(int index) const { return points.at(static_cast<size_t>(index)); }
};

}  // namespace platform::render
