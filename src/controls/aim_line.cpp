#include "controls/aim_line.hpp"

#include "platform/render/line_renderer.hpp"

namespace controls {

void TileAimArrows(const platform::render::MaterialHandle& material) {
  if (!material)
    return;
  material->EnableKeyword(platform::render::kAimArrowTiling);
  material->SetVector(platform::render::kAimArrowTiling, {16.0f, 1.0f, 0.0f, 0.0f});
}

void PointAimLine(platform::Object& line, glm::vec2 heading, float length) {
  const float size = glm::length(heading);
  if (!(size > 0.0f))
    return;
  if (auto* renderer = line.GetComponent<platform::render::LineRenderer>()) {
    const glm::vec2 end = heading / size * length;
    renderer->SetPosition(1, {end.x, end.y, 0.0f});
  }
}

}  // namespace controls
