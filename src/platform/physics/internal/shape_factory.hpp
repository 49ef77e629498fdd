#pragma once

// Makes Bullet shapes from the module's shape descriptions.

#include <string>

#include "platform/physics/internal/world_state.hpp"

namespace platform::physics::internal {

/// Fills `record.shape` (and the mesh or hull data it needs) from `shape`. Returns an empty string
/// on success, else what is wrong with the description (nothing is made then).
[[nodiscard]] std::string MakeShape(const Shape& shape, ColliderRecord& record);

/// Bounds of a collider's shape at a world transform; exact for every shape but the mesh (whose
/// bounds are those of its vertices).
[[nodiscard]] Aabb ShapeBounds(const ColliderRecord& record, const btTransform& transform);

}  // namespace platform::physics::internal
