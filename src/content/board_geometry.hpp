#pragma once

// The carrom table's physical geometry, made from a few dimensions: the playing surface with its
// four pocket holes, the rails, the pocket walls and backs, the bottom where pocketed pieces land
// with a sensor plate under each hole, the floor below the table, and the baselines. Pure
// functions: no scene and no physics engine; the table's builder turns these into colliders and the
// renderer into meshes.
//
// World frame: y up, the board centred on the origin, 1 unit = 10 cm. The player's baseline runs
// along x on the -z side; the opponent's is its mirror image on +z.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace content {

/// Dimensions of a table in world units (1 unit = 10 cm). The defaults are the standard board.
struct BoardDimensions {
  /// Side of the square playing surface, between the rails' inner faces (74 cm).
  float surfaceSize = 7.4f;
  /// Height of the playing surface.
  float surfaceTop = 2.661f;
  /// Diameter of the pocket holes (4.45 cm).
  float pocketDiameter = 0.445f;
  /// Distance of a pocket's centre from each of the two rails it sits against. The hole runs a
  /// little under both rails, so that a puck pressed into the corner lies wholly over it.
  float pocketInset = 0.14f;
  /// How far below the surface pocketed pieces land.
  float pocketDepth = 0.4f;
  /// Rails: width of the frame, height above the surface, and how far they reach below it (deep
  /// enough that no piece slips under them).
  float railWidth = 0.6f;
  float railHeight = 0.25f;
  float railDepth = 0.3f;
  /// Baselines: length, width between their two lines, and distance of the outer line from the
  /// rail (47 cm, 3.18 cm, 10.15 cm).
  float baselineLength = 4.7f;
  float baselineWidth = 0.318f;
  float baselineDistance = 1.015f;
  /// The pieces (diameters and thickness), for heights and pocket checks.
  float puckDiameter = 0.32f;
  float strikerDiameter = 0.42f;
  float pieceThickness = 0.07f;
  /// Top of the floor under the table, and half its side. Walls stand along the floor's edges,
  /// kRoomWallHeight high, so nothing that leaves the table leaves the room.
  float floorTop = 0.0f;
  float floorHalfSize = 25.0f;
  /// Surface mesh: cells of the coarse grid per side, and segments of a whole pocket circle.
  int surfaceCells = 8;
  int pocketSegments = 32;

  /// Height of the centre of a piece lying on the surface.
  [[nodiscard]] float RestHeight() const { return surfaceTop + 0.5f * pieceThickness; }
  /// Distance from the board's centre line to a baseline's middle (where the striker's centre goes).
  [[nodiscard]] float BaselineOffset() const {
    return 0.5f * surfaceSize - baselineDistance - 0.5f * baselineWidth;
  }
};

/// Height of the room's walls above the floor (units). The hardest stroke on the smoothest board
/// starts the striker at 95 units/s; thrown straight up from the table at that speed it would rise
/// 95² / (2 × 98.1) = 46 above it, and the table stands 2.7 above the floor.
inline constexpr float kRoomWallHeight = 60.0f;

/// A box collider: centre, half extents, and a turn about the vertical axis (radians).
struct BoardBox {
  glm::vec3 centre{0.0f};
  glm::vec3 halfExtents{0.0f};
  float yaw = 0.0f;
};

/// Triangles as index triples, counter-clockwise seen from above (normals up).
struct BoardMesh {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;
};

/// One pocket: where it is and the colliders that make it.
struct BoardPocket {
  /// Centre of the hole at surface height.
  glm::vec3 centre{0.0f};
  /// Walls lining the hole from just under the surface down through the bottom, so a piece that
  /// drops in cannot run out under the board.
  std::vector<BoardBox> walls;
  /// The two stretches of rail face behind the hole, deadened: a piece driven into the pocket
  /// stops there over the hole instead of bouncing back out.
  std::array<BoardBox, 2> backs;
  /// A solid plate set flush into the bottom under the hole: every pocketed piece lands on it.
  BoardBox sensor;
};

struct BoardGeometry {
  BoardMesh surface;
  /// The four rails between the pockets: -z (player), +z (opponent), -x, +x.
  std::array<BoardBox, 4> rails;
  /// Pockets in the order (-x, -z), (+x, -z), (-x, +z), (+x, +z).
  std::array<BoardPocket, 4> pockets;
  /// The surface under the pockets on which pocketed pieces land.
  BoardBox bottom;
  /// The floor below the table, where pieces leaving the table land.
  BoardBox floor;
  /// The room's walls along the floor's edges: -z, +z, -x, +x.
  std::array<BoardBox, 4> roomWalls{};
  /// Ends of the baselines at rest height, smaller x first; and their middles.
  std::array<glm::vec3, 2> playerBaselineEnds{};
  std::array<glm::vec3, 2> opponentBaselineEnds{};
  glm::vec3 playerSpot{0.0f};
  glm::vec3 opponentSpot{0.0f};
};

/// A made geometry, or why the dimensions cannot make one (the geometry is then empty).
struct [[nodiscard]] BoardGeometryResult {
  BoardGeometry geometry;
  /// Empty when the dimensions were sound; else what is wrong, naming the field.
  std::string error;
  [[nodiscard]] bool Ok() const { return error.empty(); }
};

/// What is wrong with the dimensions (empty when nothing is).
[[nodiscard]] std::string CheckBoardDimensions(const BoardDimensions& dimensions);

[[nodiscard]] BoardGeometryResult BuildBoardGeometry(const BoardDimensions& dimensions = {});

}  // namespace content
