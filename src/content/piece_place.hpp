#pragma once

// Where on (or off) the table a piece is, from its centre alone: the one place that says what "on
// the board", "on the frame", "on the floor" and "lost" mean for the tools that check a table.

#include <glm/glm.hpp>

#include "content/board_geometry.hpp"

namespace content {

enum class PiecePlace {
  kOnSurface,    // on the playing surface, between the rails: flat, tilted on a pocket's lip, or lying
                 // on another piece
  kInPocket,     // in a pocket's hole, below the surface: on its way down to the pocket's sensor
  kOnFrame,      // on the frame's top, outside the playing area
  kOnFloor,      // on the room's floor below the table, where the floor's return pass picks it up
  kInsideTable,  // within the table's body: under the playing surface (on the tray the pockets drain
                 // to) or inside the frame
  kElsewhere,    // anywhere else: in the air, inside the table's body, beyond the floor, falling
  kNonFinite,    // a coordinate is NaN or infinite
};

/// Where a piece of the table `dimensions` make lies, its centre at `centre` (world units). For a
/// piece at rest, kOnSurface and kOnFloor are the places of a sound table; a puck at rest in any
/// other place (and not pocketed) is out of play for good.
[[nodiscard]] PiecePlace ClassifyPiecePlace(const BoardDimensions& dimensions, glm::vec3 centre);

/// "surface", "pocket", "frame", "floor", "insideTable", "elsewhere", "nonFinite".
[[nodiscard]] const char* PiecePlaceName(PiecePlace place);

}  // namespace content
