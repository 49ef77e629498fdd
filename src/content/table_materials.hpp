#pragma once

#include "platform/physics/physics_types.hpp"

namespace platform {
class PhysicsSystem;
}

namespace content {

/// The physics materials every table shares. Friction and restitution combine by multiplication:
/// the board's friction (the "BoardSmoothness" setting, 0.5 by default) times a piece's 0.2 gives a
/// sliding friction of 0.1; two pieces bounce with 0.92 × 0.92 = 0.85, a piece off a rail with
/// 0.66 × 0.92 = 0.61 and a friction of 0.05 × 0.2 = 0.01: the rebound the computer opponent draws,
/// the way in mirrored and stretched 1.7 along the rail, is what such a rail gives.
/// Where two pieces meet, their own friction (kPieceOnPieceFriction) replaces the product: polished,
/// powdered pieces hardly grip each other, so a cut puck leaves close to the line of centres.
/// docs/physics.md has the measurements behind these values.
struct TableMaterials {
  platform::physics::MaterialId board;   // the playing surface
  platform::physics::MaterialId rail;    // the rails
  platform::physics::MaterialId wall;    // the walls lining the pocket holes
  platform::physics::MaterialId piece;   // pucks and striker
  platform::physics::MaterialId pocket;  // the deadened backs, the bottom and the sensor plates
  platform::physics::MaterialId floor;

  /// Creates them in the system's world.
  [[nodiscard]] static TableMaterials Create(platform::PhysicsSystem& physics);
};

inline constexpr float kDefaultBoardFriction = 0.5f;  // until the stored setting is applied
inline constexpr float kBoardRestitution = 0.5f;
inline constexpr float kPieceFriction = 0.2f;
inline constexpr float kPieceRestitution = 0.92f;
inline constexpr float kPieceOnPieceFriction = 0.01f;
inline constexpr float kRailFriction = 0.05f;
inline constexpr float kRailRestitution = 0.66f;
/// The holes' walls keep the values the pockets were calibrated with, whatever the rails have.
inline constexpr float kWallFriction = 0.5f;
inline constexpr float kWallRestitution = 0.76f;
inline constexpr float kPocketFriction = 0.8f;
inline constexpr float kPocketRestitution = 0.0f;
inline constexpr float kFloorFriction = 0.6f;
inline constexpr float kFloorRestitution = 0.3f;

/// The pieces' loss of speed beyond friction (1/s) and of turning (1/s).
inline constexpr float kPieceLinearDamping = 0.0f;
inline constexpr float kPieceAngularDamping = 0.5f;

}  // namespace content
