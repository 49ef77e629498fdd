#include "content/table_materials.hpp"

#include "platform/physics_scene/physics_system.hpp"

namespace content {

TableMaterials TableMaterials::Create(platform::PhysicsSystem& physics) {
  platform::physics::World& world = physics.World();
  TableMaterials materials;
  materials.board =
      world.CreateMaterial({.friction = kDefaultBoardFriction, .restitution = kBoardRestitution});
  materials.rail = world.CreateMaterial({.friction = kRailFriction, .restitution = kRailRestitution});
  materials.wall = world.CreateMaterial({.friction = kWallFriction, .restitution = kWallRestitution});
  materials.piece = world.CreateMaterial({.friction = kPieceFriction, .restitution = kPieceRestitution});
  materials.pocket = world.CreateMaterial({.friction = kPocketFriction, .restitution = kPocketRestitution});
  materials.floor = world.CreateMaterial({.friction = kFloorFriction, .restitution = kFloorRestitution});
  world.SetPairFriction(materials.piece, materials.piece, kPieceOnPieceFriction);
  return materials;
}

}  // namespace content
