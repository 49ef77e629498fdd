#pragma once

// A convex shape swept along a straight motion through the world, meeting what the caller's sink
// accepts. Shared by the queries and by the continuous collision of fast bodies.
//
// The broad phase gives the candidates whose bounds the swept shape's bounds meet. Where a piece or
// a sphere moves level against pieces and rails, the exact casts give the time of impact; other
// pairs go to Bullet's cast of that one object. A level mesh (the board) can only be slid along by
// a level motion, so the caller may leave such meshes out; a mesh hit is judged by the face met.

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

#include "platform/physics/internal/exact_casts.hpp"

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

/// The broad phase's leaves as a sweep's walk of it meets them, taken once from a world that then
/// holds still, so that many sweeps through it need not walk the tree. The walk visits every leaf
/// whose volume meets the sweep's bounds, always in one order (the tree's, depth first), so a sweep
/// meets the leaves of this list that its bounds meet, in the list's order.
struct SweepScene {
  struct Leaf {
    const btCollisionObject* object = nullptr;
    btDbvtVolume volume;  // the leaf's volume in the tree (a moving body's is grown for its motion)
    btVector3 low;        // the object's own bounds, as a sweep works them out
    btVector3 high;
    int group = 0;  // the proxy's filter group and mask
    int mask = 0;
    bool levelMesh = false;
  };
  std::vector<Leaf> leaves;
  // By leaf, for a first look that a level sweep makes over all of them: the object's bounds,
  // grown a little more than the bounds test grows them (padded to a multiple of four).
  std::vector<btScalar> lowX;
  std::vector<btScalar> highX;
  std::vector<btScalar> lowZ;
  std::vector<btScalar> highZ;
  std::vector<btScalar> bottom;
  std::vector<btScalar> top;
};

/// Takes the broad phase's leaves of `world` as it stands.
void TakeSweepScene(const btCollisionWorld& world, SweepScene& scene);

/// SweepConvex through the world `scene` was taken from, unchanged since, worked out without the
/// tree: for a level motion of a cast disc (an upright cylinder or a sphere) whose candidates are
/// all covered by the exact casts and whose nearest accepted contact is unique, it gives the sink
/// what SweepConvex gives it, bit for bit, and returns true. Otherwise it leaves the sink as it
/// was and returns false; the caller then runs SweepConvex.
[[nodiscard]] bool SweepLevelDisc(const SweepScene& scene, const btConvexShape& shape,
                                  const btTransform& from, const btVector3& motion, int filterGroup,
                                  int filterMask, bool skipLevelMeshes, SweepSink& sink);

/// The level sweeps of one cast disc from one place through a scene, along many motions, with the
/// work that is the same for all of them done once: which leaves it may meet at all (by the filter,
/// the sink's `Consider`, their height and, with `skipLevelMeshes`, the level meshes left out) and
/// their first-look bounds against its place. Made by PrepareDiscSweeps; valid while the scene is.
struct DiscSweeps {
  const btConvexShape* shape = nullptr;
  btTransform from;
  CastDisc disc;
  btVector3 startLow;  // the shape's own bounds at `from`, as SweptBounds takes them
  btVector3 startHigh;
  btVector3 movingLow;  // the moving bounds at the start (the disc's reach, with the slack)
  btVector3 movingHigh;
  /// The leaves it may meet, in the scene's order.
  std::vector<const SweepScene::Leaf*> leaves;
  // By leaf, padded to a multiple of four: the first look's bounds, grown by the moving bounds'
  // reach and taken from the origin, as SweepLevelDisc works them out before scaling by the motion;
  // `live` is all ones for a leaf and zero for padding.
  std::vector<btScalar> lowX;
  std::vector<btScalar> highX;
  std::vector<btScalar> lowZ;
  std::vector<btScalar> highZ;
  std::vector<std::int32_t> live;
};

/// Prepares the level sweeps of `shape` from `from` through `scene`; false when the shape is not a
/// cast disc (the sweeps are then SweepConvex's to make).
[[nodiscard]] bool PrepareDiscSweeps(const SweepScene& scene, const btConvexShape& shape,
                                     const btTransform& from, int filterGroup, int filterMask,
                                     bool skipLevelMeshes, const SweepSink& sink, DiscSweeps& sweeps);

/// SweepLevelDisc through the scene `sweeps` was prepared from, for a sink whose `Consider` answers
/// as the one it was prepared with: the same answer, bit for bit, or false with the sink as it was.
[[nodiscard]] bool SweepPreparedDisc(const DiscSweeps& sweeps, const btVector3& motion, SweepSink& sink);

}  // namespace platform::physics::internal
