#pragma once

// A convex shape swept along a straight motion through the world, meeting what the caller's sink
// accepts. Shared by the queries and by the continuous collision of fast bodies.
//
// The broad phase gives the candidates whose bounds the swept shape's bounds meet. Where a piece or
// a sphere moves level against pieces and rails, the exact casts give the time of impact; other
// pairs go to Bullet's cast of that one object. A level mesh (the board) can only be slid along by
// a level motion, so the caller may leave such meshes out; a mesh hit is judged by the face met.

#include <btBulletCollisionCommon.h>

namespace platform::physics::internal {

struct SweepHit {
  const btCollisionObject* object = nullptr;
  int childIndex = -1;  // compound child, else -1
  btScalar fraction = 1;
  btVector3 normal{0, 0, 0};  // unit, toward the caster
  btVector3 point{0, 0, 0};   // on the object met
};

class SweepSink {
 public:
  virtual ~SweepSink() = default;
  /// Before any narrow-phase work: may this object be met at all?
  [[nodiscard]] virtual bool Consider(const btCollisionObject& object) const = 0;
  /// May this contact be taken? The answer must depend on the contact alone: the sweep may ask
  /// about contacts in any order, and more than once.
  [[nodiscard]] virtual bool Accepts(const SweepHit& hit) const = 0;
  /// An accepted contact no farther than `closest`, taken as the nearest so far; the sweep then
  /// sets `closest` to its fraction.
  virtual void Take(const SweepHit& /*hit*/) {}
  /// Fraction of the motion of the nearest hit taken so far (1: none).
  btScalar closest = 1;
};

/// `skipLevelMeshes`: leave out triangle meshes that lie in one level plane when the motion is level.
///
/// The contact taken is the one the plain form below takes, bit for bit; candidates whose bounds
/// the moving shape never meets, or meets only beyond the nearest contact found, skip the narrow
/// phase.
void SweepConvex(const btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                 const btVector3& motion, int filterGroup, int filterMask, bool skipLevelMeshes,
                 SweepSink& sink);

/// The same sweep in its plain form: every broad-phase candidate through the narrow phase, in the
/// broad phase's order, each offered to the sink when no farther than the nearest so far (so among
/// exact hits at one fraction the last wins; Bullet's casts report only nearer ones). The tests hold
/// SweepConvex to it.
void SweepConvexPlain(const btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                      const btVector3& motion, int filterGroup, int filterMask, bool skipLevelMeshes,
                      SweepSink& sink);

}  // namespace platform::physics::internal
