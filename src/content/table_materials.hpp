#pragma once

#include "platform/physics/physics_types.hpp"

namespace platform {
class PhysicsSystem;
}

namespace content {

/// The physics materials every table shares. Friction combines by multiplication, so the board's
/// friction (the "BoardSmoothness" setting, 0.5 by default) times a piece's gives the sliding
/// friction of that piece on the board.
struct TableMaterials {
  platform::physics::MaterialId board;  // the playing surface
  platform::physics::MaterialId rail;
  platform::physics::MaterialId piece;  // pucks and striker
  platform::physics::MaterialId floor;

  /// Creates them in the system's world.
  [[nodiscard]] static TableMaterials Create(platform::PhysicsSystem& physics);
};

/// Tuned values; docs/physics.md gives the measurements behind them.
inline constexpr float kPieceFriction = 0.2f;
inline constexpr float kPieceRestitution = 0.92f;
inline constexpr float kRailFriction = 0.5f;
inline constexpr float kRailRestitution = 0.76f;
inline constexpr float kBoardRestitution = 0.3f;
inline constexpr float kDefaultBoardFriction = 0.5f;  // until the stored setting is applied

}  // namespace content
