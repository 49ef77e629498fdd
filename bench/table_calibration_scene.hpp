#pragma once

// The carrom table in a physics world, as the measurement tools build it: the board's geometry as
// colliders, the materials and masses chosen for the game, and the pieces. The values here are the
// ones docs/physics.md reports.

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "content/board_geometry.hpp"
#include "content/table_materials.hpp"
#include "platform/physics/world.hpp"

namespace table_calibration {

using namespace platform::physics;

/// Radians in a degree.
inline constexpr float kDegrees = 3.14159265f / 180.0f;
/// Masses in mass units of 10 g.
inline constexpr float kPuckMass = 0.6f;
inline constexpr float kStrikerMass = 1.5f;

/// The settings screen's default board smoothness, which is the board's friction coefficient.
inline constexpr float kBoardSmoothness = 0.5f;

/// The game's surface materials (content/table_materials.hpp). Friction and restitution multiply
/// in a contact: the pieces' friction of 0.2 on the board's 0.5 gives a sliding friction of 0.1;
/// the pieces' restitution of 0.92 gives 0.85 between pieces and 0.61 against the rails' 0.66.
/// Two pieces meet with their own friction, kPieceOnPieceFriction.
inline constexpr MaterialDef kBoardMaterial{.friction = kBoardSmoothness,
                                            .restitution = content::kBoardRestitution};
inline constexpr MaterialDef kPieceMaterial{.friction = content::kPieceFriction,
                                            .restitution = content::kPieceRestitution};
inline constexpr MaterialDef kRailMaterial{.friction = content::kRailFriction,
                                           .restitution = content::kRailRestitution};
/// The walls lining the holes.
inline constexpr MaterialDef kWallMaterial{.friction = content::kWallFriction,
                                           .restitution = content::kWallRestitution};
/// Behind the pockets and at their bottom: a piece that gets there stays.
inline constexpr MaterialDef kPocketMaterial{.friction = content::kPocketFriction,
                                             .restitution = content::kPocketRestitution};
inline constexpr MaterialDef kFloorMaterial{.friction = content::kFloorFriction,
                                            .restitution = content::kFloorRestitution};
inline constexpr float kPieceOnPieceFriction = content::kPieceOnPieceFriction;

/// Velocity-proportional loss of the pieces (1/s) and damping of their turning (1/s).
inline constexpr float kLinearDamping = content::kPieceLinearDamping;
inline constexpr float kAngularDamping = content::kPieceAngularDamping;

struct Table {
  content::BoardDimensions dimensions;
  content::BoardGeometry geometry;
  BodyId body;
  ColliderId surface;
  std::vector<ColliderId> rails;
  std::vector<ColliderId> pocketBacks;
  std::vector<ColliderId> pocketWalls;
  ColliderId bottom;
  std::vector<ColliderId> sensors;  // one per pocket, in the geometry's pocket order
  ColliderId floor;
  MaterialId boardMaterial;
  MaterialId pieceMaterial;
};

inline ColliderId AddBox(World& world, BodyId body, const content::BoardBox& box, MaterialId material) {
  return world.CreateCollider(
      body, {.shape = BoxShape{box.halfExtents},
             .localPose = {box.centre, glm::angleAxis(box.yaw, glm::vec3(0.0f, 1.0f, 0.0f))},
             .material = material});
}

/// Builds the table; the geometry of the default dimensions unless others are given.
inline Table BuildTable(World& world, const content::BoardDimensions& dimensions = {}) {
  Table table;
  table.dimensions = dimensions;
  content::BoardGeometryResult result = content::BuildBoardGeometry(dimensions);
  table.geometry = std::move(result.geometry);
  const content::BoardGeometry& g = table.geometry;
  table.boardMaterial = world.CreateMaterial(kBoardMaterial);
  table.pieceMaterial = world.CreateMaterial(kPieceMaterial);
  world.SetPairFriction(table.pieceMaterial, table.pieceMaterial, kPieceOnPieceFriction);
  const MaterialId rail = world.CreateMaterial(kRailMaterial);
  const MaterialId wall = world.CreateMaterial(kWallMaterial);
  const MaterialId pocket = world.CreateMaterial(kPocketMaterial);
  const MaterialId floor = world.CreateMaterial(kFloorMaterial);
  table.body = world.CreateBody({.type = BodyType::kStatic});
  table.surface = world.CreateCollider(
      table.body,
      {.shape = TriangleMeshShape{g.surface.vertices, g.surface.indices}, .material = table.boardMaterial});
  for (const content::BoardBox& box : g.rails) {
    table.rails.push_back(AddBox(world, table.body, box, rail));
  }
  for (const content::BoardPocket& p : g.pockets) {
    for (const content::BoardBox& box : p.backs) {
      table.pocketBacks.push_back(AddBox(world, table.body, box, pocket));
    }
    for (const content::BoardBox& box : p.walls) {
      table.pocketWalls.push_back(AddBox(world, table.body, box, wall));
    }
    table.sensors.push_back(AddBox(world, table.body, p.sensor, pocket));
  }
  table.bottom = AddBox(world, table.body, g.bottom, pocket);
  table.floor = AddBox(world, table.body, g.floor, floor);
  return table;
}

inline BodyId AddPiece(World& world, const Table& table, glm::vec3 position, float diameter, float mass,
                       Constraints constraints = Constraints::kFree) {
  const BodyId body = world.CreateBody({.pose = {position},
                                        .mass = mass,
                                        .linearDamping = kLinearDamping,
                                        .angularDamping = kAngularDamping,
                                        .constraints = constraints});
  world.CreateCollider(body, {.shape = CylinderShape{0.5f * diameter, 0.5f * table.dimensions.pieceThickness},
                              .material = table.pieceMaterial});
  return body;
}

inline BodyId AddPuck(World& world, const Table& table, glm::vec3 position,
                      Constraints constraints = Constraints::kFree) {
  return AddPiece(world, table, position, table.dimensions.puckDiameter, kPuckMass, constraints);
}

inline BodyId AddStriker(World& world, const Table& table, glm::vec3 position,
                         Constraints constraints = Constraints::kFree) {
  return AddPiece(world, table, position, table.dimensions.strikerDiameter, kStrikerMass, constraints);
}

/// The throw of a cut (degrees, unsigned): `striker`, placed `offset` to the side of the resting
/// `puck` and ahead of it along +z, is sent at it along -z at `speed`; friction between the two
/// turns the puck from the line of centres toward the striker's travel. `reach` is the distance of
/// their centres at contact (the sum of their radii).
inline float CutThrowDegrees(World& world, BodyId striker, BodyId puck, float speed, float offset,
                             float reach) {
  world.Step();
  world.SetLinearVelocity(striker, {0, 0, -speed});
  for (int i = 0; i < 40 && glm::length(world.GetLinearVelocity(puck)) < 0.01f; ++i) {
    world.Step();
  }
  const glm::vec3 line = glm::normalize(glm::vec3(-offset, 0, -std::sqrt(reach * reach - offset * offset)));
  const glm::vec3 velocity = world.GetLinearVelocity(puck);
  const glm::vec3 heading = glm::normalize(glm::vec3(velocity.x, 0, velocity.z));
  return std::abs(std::atan2(glm::cross(line, heading).y, glm::dot(line, heading))) * 180.0f / 3.14159265f;
}

/// The 19 places of the rack around the centre: a hexagonal packing of touching pucks (x, z).
inline std::vector<glm::vec2> RackPlaces(const content::BoardDimensions& dimensions) {
  std::vector<glm::vec2> places;
  const float spacing = dimensions.puckDiameter;
  for (int row = -2; row <= 2; ++row) {
    for (int col = -4; col <= 4; ++col) {
      const glm::vec2 place(spacing * (static_cast<float>(col) + 0.5f * static_cast<float>(row)),
                            spacing * 0.8660254f * static_cast<float>(row));
      if (glm::length(place) <= 2.0f * spacing + 1e-4f) {
        places.push_back(place);
      }
    }
  }
  return places;
}

}  // namespace table_calibration
