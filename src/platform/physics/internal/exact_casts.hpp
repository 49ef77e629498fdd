#pragma once

// Exact casts for the shapes the game's queries meet most: a piece (upright cylinder) or a sphere
// moved level against pieces and rails (upright cylinders and boxes), and rays against them.
// Bullet's general casts stop up to a few thousandths of a unit short and tilt normals by up to a
// degree, which is enough to send the computer opponent's aimed puck past a pocket. The query
// callbacks take Bullet's hit as the sign that there is one and ask these functions for the exact
// values; a case they do not cover keeps Bullet's.

#include <btBulletCollisionCommon.h>

namespace platform::physics::internal {

/// A motion counts as level when it climbs less than this share of its length.
inline constexpr btScalar kLevelSlope = 1e-4f;

/// A level disc that is cast: a cylinder's body (`halfHeight` > 0) or a sphere's equator (0).
struct CastDisc {
  btVector3 centre;
  btScalar radius = 0;
  btScalar halfHeight = 0;
};

struct ExactHit {
  btScalar fraction = 1;  // of the cast's motion
  btVector3 normal;       // unit, from the target toward the caster
  btVector3 point;        // on the target
};

enum class Exactness {
  kNotCovered,  ///< keep Bullet's answer
  kMiss,        ///< the cast does not meet this target
  kHit,
};

/// The cast shape as a level disc, when it is an upright cylinder or a sphere.
[[nodiscard]] bool AsCastDisc(const btCollisionShape& shape, const btTransform& transform, CastDisc& disc);

/// `disc` moved by the level `motion` against `target`'s shape at its transform.
[[nodiscard]] Exactness ExactDiscCast(const CastDisc& disc, const btVector3& motion,
                                      const btCollisionObject& target, ExactHit& hit);

/// A ray from `from` by `motion` against `target`'s shape when it is an upright cylinder or a box.
[[nodiscard]] Exactness ExactRayCast(const btVector3& from, const btVector3& motion,
                                     const btCollisionObject& target, ExactHit& hit);

}  // namespace platform::physics::internal
