#pragma once

// Whether a sphere touches a shape, computed exactly for the shapes of the table and its pieces
// (box, cylinder, sphere, triangle mesh). The overlap queries use it instead of running Bullet's
// contact generation on every candidate.

#include <btBulletCollisionCommon.h>

namespace platform::physics::internal {

enum class Touch {
  kNo,
  kYes,
  kUnknown,  ///< a shape this cannot judge (convex hull, compound): ask Bullet
};

/// Does the sphere (world centre and radius) touch or lie inside `shape` placed at `transform`?
[[nodiscard]] Touch SphereTouches(const btCollisionShape& shape, const btTransform& transform,
                                  const btVector3& centre, btScalar radius);

}  // namespace platform::physics::internal
