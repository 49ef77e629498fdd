#pragma once

#include <array>
#include <glm/glm.hpp>

namespace platform::render::internal {

/// One corner of a line's ribbon, in world space. `uv.x` runs 0 → 1 from the line's first point
/// to its second, `uv.y` 0 → 1 across.
struct RibbonVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

/// The two triangles of a ribbon, as indices into its four corners.
inline constexpr std::array<unsigned, 6> kRibbonIndices{0, 1, 2, 2, 1, 3};

/// The flat ribbon `width` wide (world units) from `start` to `end` (world space). It lies in one of
/// the planes of the line's object that hold the line: the most nearly horizontal one (its normal is
/// whichever of `objectAxes`, the object's world right, up and forward, is closest to vertical), so
/// that a line on the table lies flat on it whether the object stands upright or has its own z
/// vertical. A line no such plane can hold (standing up) takes the plane facing the camera best.
/// Corners come in the order start −side, start +side, end −side, end +side; the normal faces the
/// camera. False (and nothing written) when the line has no length or no width.
[[nodiscard]] bool BuildLineRibbon(glm::vec3 start, glm::vec3 end, float width,
                                   const std::array<glm::vec3, 3>& objectAxes, glm::vec3 cameraPosition,
                                   std::array<RibbonVertex, 4>& corners);

}  // namespace platform::render::internal
