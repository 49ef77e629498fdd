#pragma once

// A small carrom-like scene for the physics tests: a flat board of evenly sized triangles, four
// rails, and helpers to drop pieces on it. Sizes are the game's (world units, mass units of 10 g).

#include <vector>

#include "platform/physics/world.hpp"

namespace physics_test {

using namespace platform::physics;

inline constexpr float kSurfaceY = 2.661f;
inline constexpr float kRestY = 2.696f;
inline constexpr float kPuckRadius = 0.16f;
inline constexpr float kStrikerRadius = 0.21f;
inline constexpr float kHalfThickness = 0.035f;
inline constexpr float kPuckMass = 0.6f;
inline constexpr float kStrikerMass = 1.5f;
inline constexpr float kHalfSize = 3.7f;  // inner faces of the rails

/// A square board `2 * half` wide made of a grid of `cells` x `cells` squares, two triangles each.
inline TriangleMeshShape GridBoard(float half, int cells, float y) {
  TriangleMeshShape mesh;
  const float step = 2.0f * half / static_cast<float>(cells);
  for (int row = 0; row <= cells; ++row) {
    for (int col = 0; col <= cells; ++col) {
      mesh.vertices.push_back(
          {-half + step * static_cast<float>(col), y, -half + step * static_cast<float>(row)});
    }
  }
  const auto at = [cells](int row, int col) { return static_cast<std::uint32_t>(row * (cells + 1) + col); };
  for (int row = 0; row < cells; ++row) {
    for (int col = 0; col < cells; ++col) {
      // Counter-clockwise seen from above (+y).
      mesh.indices.insert(mesh.indices.end(), {at(row, col), at(row + 1, col), at(row + 1, col + 1)});
      mesh.indices.insert(mesh.indices.end(), {at(row, col), at(row + 1, col + 1), at(row, col + 1)});
    }
  }
  return mesh;
}

struct Table {
  BodyId board;
  ColliderId surface;
  std::vector<ColliderId> rails;
  MaterialId boardMaterial;
  MaterialId railMaterial;
  MaterialId pieceMaterial;
};

/// Board surface at `kSurfaceY` and rails whose inner faces are at +-kHalfSize.
inline Table MakeTable(World& world) {
  Table table;
  table.boardMaterial = world.CreateMaterial({.friction = 0.5f, .restitution = 0.5f});
  table.railMaterial = world.CreateMaterial({.friction = 0.5f, .restitution = 0.76f});
  table.pieceMaterial = world.CreateMaterial({.friction = 0.2f, .restitution = 0.92f});
  table.board = world.CreateBody({.type = BodyType::kStatic});
  table.surface = world.CreateCollider(
      table.board, {.shape = GridBoard(kHalfSize + 0.5f, 8, kSurfaceY), .material = table.boardMaterial});
  const float railHalfWidth = 0.4f;
  const float railHalfHeight = 0.3f;
  const float railY = kSurfaceY + 0.1f;
  const float offset = kHalfSize + railHalfWidth;
  const float length = kHalfSize + 2.0f * railHalfWidth;
  const glm::vec3 centres[4] = {
      {offset, railY, 0}, {-offset, railY, 0}, {0, railY, offset}, {0, railY, -offset}};
  const glm::vec3 halves[4] = {{railHalfWidth, railHalfHeight, length},
                               {railHalfWidth, railHalfHeight, length},
                               {length, railHalfHeight, railHalfWidth},
                               {length, railHalfHeight, railHalfWidth}};
  for (int i = 0; i < 4; ++i) {
    table.rails.push_back(world.CreateCollider(
        table.board,
        {.shape = BoxShape{halves[i]}, .localPose = {centres[i]}, .material = table.railMaterial}));
  }
  return table;
}

inline BodyId MakePiece(World& world, const Table& table, glm::vec3 position, float radius, float mass,
                        Constraints constraints = Constraints::kFree) {
  BodyId body = world.CreateBody({.pose = {position}, .mass = mass, .constraints = constraints});
  world.CreateCollider(body,
                       {.shape = CylinderShape{radius, kHalfThickness}, .material = table.pieceMaterial});
  return body;
}

inline BodyId MakePuck(World& world, const Table& table, glm::vec3 position,
                       Constraints constraints = Constraints::kFree) {
  return MakePiece(world, table, position, kPuckRadius, kPuckMass, constraints);
}

inline BodyId MakeStriker(World& world, const Table& table, glm::vec3 position,
                          Constraints constraints = Constraints::kFree) {
  return MakePiece(world, table, position, kStrikerRadius, kStrikerMass, constraints);
}

/// The 19 places of a rack: a hexagonal packing of touching pucks around the board's centre.
inline std::vector<glm::vec3> RackPlaces() {
  std::vector<glm::vec3> places;
  const float spacing = 2.0f * kPuckRadius;
  for (int row = -2; row <= 2; ++row) {
    for (int col = -4; col <= 4; ++col) {
      const float x = spacing * (static_cast<float>(col) + 0.5f * static_cast<float>(row));
      const float z = spacing * 0.8660254f * static_cast<float>(row);
      if (x * x + z * z <= (2.0f * spacing) * (2.0f * spacing) + 1e-4f) {
        places.push_back({x, kRestY, z});
      }
    }
  }
  return places;
}

/// A racked board with a striker on the player's baseline (+z).
struct Break {
  std::vector<BodyId> pucks;
  BodyId striker;
};

inline Break MakeBreak(World& world, const Table& table, Constraints constraints = Constraints::kUpright) {
  Break rack;
  for (const glm::vec3& place : RackPlaces()) {
    rack.pucks.push_back(MakePuck(world, table, place, constraints));
  }
  rack.striker = MakeStriker(world, table, {0.05f, kRestY, 2.6f}, constraints);
  return rack;
}

}  // namespace physics_test
