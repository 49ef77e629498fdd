#pragma once

// The face normal of a mesh triangle that a cast met. Casts and sweeps judge a mesh contact by the
// triangle's face rather than by the contact normal, which near a shared edge points off at odd
// angles (a piece resting on the board "hits" the next triangle's edge).

#include <btBulletDynamicsCommon.h>

#include <optional>

namespace platform::physics::internal {

/// World-space unit normal of triangle `triangle` of mesh part `part` when `object`'s shape is a
/// triangle mesh; nothing otherwise.
[[nodiscard]] std::optional<btVector3> MeshFaceNormal(const btCollisionObject* object,
                                                      const btCollisionWorld::LocalShapeInfo* info);

}  // namespace platform::physics::internal
