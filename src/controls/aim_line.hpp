#pragma once

// The aim line's two settings, whichever controller shows it (the match's and the tutorial's): the
// arrows' tiling on its material, and where its end points.

#include <glm/glm.hpp>

#include "platform/core/object.hpp"
#include "platform/render/material.hpp"

namespace controls {

/// Switches on the arrows' keyword of the aim line's material and sets their tiling to (16, 1, 0, 0).
/// Nothing without a material.
void TileAimArrows(const platform::render::MaterialHandle& material);

/// Points the aim line `length` long along `heading` (x, z) of the table's plane: world x as the
/// line's x, world z as its y (the line lies in the table's plane). Nothing for a heading of no length
/// or a line without its renderer.
void PointAimLine(platform::Object& line, glm::vec2 heading, float length);

}  // namespace controls
