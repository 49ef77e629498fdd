#include "content/piece_place.hpp"

#include <cmath>

namespace content {

PiecePlace ClassifyPiecePlace(const BoardDimensions& d, glm::vec3 c) {
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z))
    return PiecePlace::kNonFinite;
  const float half = 0.5f * d.surfaceSize;
  const float outer = half + d.railWidth;
  const float thickness = d.pieceThickness;
  const float largest = std::fmax(d.puckDiameter, d.strikerDiameter);
  const float railTop = d.surfaceTop + d.railHeight;
  // A piece tilted on a pocket's lip has its centre a little below a flat one's; lower than this
  // it is over the hole and falling, or under the surface.
  const float lowestOnSurface = d.surfaceTop - 0.25f * d.puckDiameter;
  const float x = std::fabs(c.x);
  const float z = std::fabs(c.z);

  // The holes first: they reach a little under the rails, past the playing area's edge.
  const float radius = 0.5f * d.pocketDiameter;
  const glm::vec2 hole(half - d.pocketInset, half - d.pocketInset);
  const bool overHole = glm::length(glm::vec2(x, z) - hole) <= radius;
  const float bottomTop = d.surfaceTop - d.pocketDepth;
  if (overHole && c.y < lowestOnSurface && c.y >= bottomTop - thickness)
    return PiecePlace::kInPocket;

  const bool insideRails = x <= half && z <= half;
  if ((insideRails || overHole) && c.y >= lowestOnSurface && c.y <= railTop)
    return PiecePlace::kOnSurface;
  // On the frame: over the frame's top (outside the rails' inner faces, inside the table's outer
  // edge), at about the height of a piece lying there.
  if (!insideRails && x <= outer && z <= outer && c.y >= railTop - thickness && c.y <= railTop + largest) {
    return PiecePlace::kOnFrame;
  }
  // Inside the table's body: from the tray under the surface up to the surface, or up to the
  // frame's top beyond the rails' inner faces.
  if (x <= outer && z <= outer && c.y >= bottomTop - thickness &&
      c.y < (insideRails ? lowestOnSurface : railTop - thickness)) {
    return PiecePlace::kInsideTable;
  }
  // On the floor: a piece that lands there is held where it touched, flat or on its edge.
  if (x <= d.floorHalfSize && z <= d.floorHalfSize && c.y >= d.floorTop - thickness &&
      c.y <= d.floorTop + largest) {
    return PiecePlace::kOnFloor;
  }
  return PiecePlace::kElsewhere;
}

const char* PiecePlaceName(PiecePlace place) {
  switch (place) {
    case PiecePlace::kOnSurface:
      return "surface";
    case PiecePlace::kInPocket:
      return "pocket";
    case PiecePlace::kOnFrame:
      return "frame";
    case PiecePlace::kOnFloor:
      return "floor";
    case PiecePlace::kInsideTable:
      return "insideTable";
    case PiecePlace::kElsewhere:
      return "elsewhere";
    case PiecePlace::kNonFinite:
      return "nonFinite";
  }
  return "elsewhere";
}

}  // namespace content
