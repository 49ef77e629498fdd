#include "platform/physics/internal/sweep.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/physics/internal/exact_casts.hpp"
#include "platform/physics/internal/mesh_face.hpp"

namespace platform::physics::internal {
namespace {

// A mesh is level when its bounds are thinner than this (world units); a motion is level by
// kLevelSlope.
constexpr btScalar kLevelMeshThickness = 1e-4f;
// How far (world units) outside an object's bounds a cast may still report meeting it. Bullet's
// cast reports a hit once the shapes are within 0.001 of each other; the rest covers its distance
// estimate and rounding.
constexpr btScalar kBoundsSlack = 0.01f;
// The exact casts take an upright target (tilted by up to about 3 degrees) and the cast disc as
// standing straight. The disc then reaches past its own bounds by up to this share of its other
// size (radius up and down, half height sideways), and a tilted target's bounds may be narrower
// than its straight outline by up to kUprightLoss of their size.
constexpr btScalar kTiltShare = 0.06f;
constexpr btScalar kUprightLoss = 0.002f;

bool IsLevelMesh(const btCollisionObject& object) {
  const btCollisionShape* shape = object.getCollisionShape();
  if (!shape->isConcave()) {
    return false;
  }
  btVector3 low;
  btVector3 high;
  shape->getAabb(object.getWorldTransform(), low, high);
  // getAabb adds the mesh's margin on every side.
  return high.y() - low.y() - 2 * shape->getMargin() < kLevelMeshThickness;
}

// The broad phase's candidates that the sink may meet, in the broad phase's order.
class Candidates : public btBroadphaseAabbCallback {
 public:
  Candidates(int group, int mask, const SweepSink& sink, bool skipLevelMeshes,
             std::vector<const btCollisionObject*>& objects)
      : group_(group), mask_(mask), sink_(sink), skipLevelMeshes_(skipLevelMeshes), objects_(objects) {}

  bool process(const btBroadphaseProxy* proxy) override {
    if ((proxy->m_collisionFilterGroup & mask_) == 0 || (group_ & proxy->m_collisionFilterMask) == 0) {
      return true;
    }
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (sink_.Consider(*object) && !(skipLevelMeshes_ && IsLevelMesh(*object))) {
      objects_.push_back(object);
    }
    return true;
  }

 private:
  int group_;
  int mask_;
  const SweepSink& sink_;
  bool skipLevelMeshes_;
  std::vector<const btCollisionObject*>& objects_;
};

// Bullet's cast against one object, handed on to the sink with the normal toward the caster.
class ObjectCast : public btCollisionWorld::ConvexResultCallback {
 public:
  ObjectCast(SweepSink& sink, const btVector3& motion) : sink_(sink), motion_(motion) {
    m_closestHitFraction = sink.closest;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                          : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                result.m_hitNormalLocal;
    if (const auto face = MeshFaceNormal(result.m_hitCollisionObject, result.m_localShapeInfo)) {
      normal = *face;
    }
    if (normal.dot(motion_) > 0) {
      normal = -normal;
    }
    const btCollisionWorld::LocalShapeInfo* info = result.m_localShapeInfo;
    SweepHit hit;
    hit.object = result.m_hitCollisionObject;
    hit.childIndex = info != nullptr && info->m_shapePart == -1 ? info->m_triangleIndex : -1;
    hit.fraction = result.m_hitFraction;
    hit.normal = normal.length2() > 0 ? normal.normalized() : normal;
    hit.point = result.m_hitPointLocal;  // Bullet's name; the point is in world space
    if (hit.fraction <= sink_.closest && sink_.Accepts(hit)) {
      sink_.Take(hit);
      sink_.closest = hit.fraction;
    }
    // Returning the nearest so far keeps Bullet looking at a mesh's other triangles.
    m_closestHitFraction = sink_.closest;
    return sink_.closest;
  }

 private:
  SweepSink& sink_;
  btVector3 motion_;
};

void CastAgainst(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                 const btVector3& motion, const btCollisionObject& object, SweepSink& sink) {
  ObjectCast cast(sink, motion);
  btCollisionWorld::objectQuerySingle(&shape, from, to, const_cast<btCollisionObject*>(&object),
                                      object.getCollisionShape(), object.getWorldTransform(), cast, 0);
}

void OfferExact(const btCollisionObject& object, const ExactHit& exact, SweepSink& sink) {
  const SweepHit hit{&object, -1, exact.fraction, exact.normal, exact.point};
  if (exact.fraction <= sink.closest && sink.Accepts(hit)) {
    sink.Take(hit);
    sink.closest = exact.fraction;
  }
}

// The bounds of the whole sweep, for the broad phase.
void SweptBounds(const btConvexShape& shape, const btTransform& from, const btVector3& motion, btVector3& low,
                 btVector3& high) {
  btTransform to = from;
  to.setOrigin(from.getOrigin() + motion);
  shape.getAabb(from, low, high);
  btVector3 lowEnd;
  btVector3 highEnd;
  shape.getAabb(to, lowEnd, highEnd);
  low.setMin(lowEnd);
  high.setMax(highEnd);
}

// The moving shape's bounds at the start of a sweep, with the slack: its own bounds, holding the
// level disc the exact casts take it as when it is one (`disc`, else null).
void StartBounds(const btConvexShape& shape, const btTransform& from, const CastDisc* disc,
                 btVector3& movingLow, btVector3& movingHigh) {
  btVector3 shapeLow;
  btVector3 shapeHigh;
  shape.getAabb(from, shapeLow, shapeHigh);
  if (disc != nullptr) {
    const btVector3 half(disc->radius + kTiltShare * disc->halfHeight,
                         disc->halfHeight + kTiltShare * disc->radius,
                         disc->radius + kTiltShare * disc->halfHeight);
    shapeLow.setMin(disc->centre - half);
    shapeHigh.setMax(disc->centre + half);
  }
  const btVector3 slack(kBoundsSlack, kBoundsSlack, kBoundsSlack);
  movingLow = shapeLow - slack;
  movingHigh = shapeHigh + slack;
}

// A candidate whose bounds the moving shape's bounds meet, at `entry` (fraction of the motion) at
// the earliest. Whether the exact cast covers it, and its hit, are worked out when first needed.
struct Candidate {
  const btCollisionObject* object = nullptr;
  int index = 0;  // in the broad phase's order
  btScalar entry = 0;
  bool judged = false;
  Exactness exactness = Exactness::kNotCovered;
  ExactHit hit;
  signed char accepted = -1;  // the sink's answer for `hit`: -1 not asked yet
};

// The moving shape's bounds at the start of the motion, and the motion.
struct MovingBounds {
  MovingBounds(const btVector3& startLow, const btVector3& startHigh, const btVector3& by)
      : low(startLow), high(startHigh), motion(by) {
    for (int axis = 0; axis < 3; ++axis) {
      inverse[axis] = motion[axis] != 0 ? 1 / motion[axis] : 0;
    }
  }

  /// The first fraction in [0, 1] at which these bounds moved meet [otherLow, otherHigh] grown by
  /// `grow` of its size on every side, if they ever do. A coordinate that is not a number never
  /// rules a meeting out.
  bool Entry(const btVector3& otherLow, const btVector3& otherHigh, btScalar grow, btScalar& entry) const {
    btScalar enter = 0;
    btScalar leave = 1;
    for (int axis = 0; axis < 3; ++axis) {
      const btScalar margin = (otherHigh[axis] - otherLow[axis]) * grow;
      // Along this axis they overlap while low + t d <= otherHigh and high + t d >= otherLow.
      const btScalar reachLow = otherLow[axis] - margin - high[axis];
      const btScalar reachHigh = otherHigh[axis] + margin - low[axis];
      const btScalar d = motion[axis];
      if (d == 0) {
        if (reachLow > 0 || reachHigh < 0) {
          return false;
        }
        continue;
      }
      const btScalar first = (d > 0 ? reachLow : reachHigh) * inverse[axis];
      const btScalar last = (d > 0 ? reachHigh : reachLow) * inverse[axis];
      enter = first > enter ? first : enter;
      leave = last < leave ? last : leave;
      if (enter > leave) {
        return false;
      }
    }
    entry = enter;
    return true;
  }

  btVector3 low;
  btVector3 high;
  btVector3 motion;
  btVector3 inverse;
};

// The broad phase's candidates that the moving shape's bounds really meet and the sink may meet,
// in the broad phase's order.
class MetCandidates : public btBroadphaseAabbCallback {
 public:
  MetCandidates(int group, int mask, const SweepSink& sink, bool skipLevelMeshes, const MovingBounds& moving,
                std::vector<Candidate>& list)
      : group_(group),
        mask_(mask),
        sink_(sink),
        skipLevelMeshes_(skipLevelMeshes),
        moving_(moving),
        list_(list) {}

  bool process(const btBroadphaseProxy* proxy) override {
    if ((proxy->m_collisionFilterGroup & mask_) == 0 || (group_ & proxy->m_collisionFilterMask) == 0) {
      return true;
    }
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // The object's bounds at its pose now. A static object's bounds in the broad phase are made
    // whenever it is placed; a body's may date from before the last sub-step's move.
    btVector3 low = proxy->m_aabbMin;
    btVector3 high = proxy->m_aabbMax;
    if (object->getInternalType() != btCollisionObject::CO_COLLISION_OBJECT || !object->isStaticObject()) {
      object->getCollisionShape()->getAabb(object->getWorldTransform(), low, high);
    }
    Candidate candidate;
    if (!moving_.Entry(low, high, btScalar(0.5) * kUprightLoss, candidate.entry) ||
        !sink_.Consider(*object) || (skipLevelMeshes_ && IsLevelMesh(*object))) {
      return true;
    }
    candidate.object = object;
    candidate.index = static_cast<int>(list_.size());
    list_.push_back(candidate);
    return true;
  }

 private:
  int group_;
  int mask_;
  const SweepSink& sink_;
  bool skipLevelMeshes_;
  const MovingBounds& moving_;
  std::vector<Candidate>& list_;
};

// Storage for the candidates reused from sweep to sweep: the search for a shot makes thousands.
// A sweep made from inside another (from a sink) gets storage of its own.
class CandidateStore {
 public:
  CandidateStore() {
    candidates.swap(spareCandidates_);
    order.swap(spareOrder_);
    candidates.clear();
    order.clear();
  }
  ~CandidateStore() {
    candidates.swap(spareCandidates_);
    order.swap(spareOrder_);
  }
  CandidateStore(const CandidateStore&) = delete;
  CandidateStore& operator=(const CandidateStore&) = delete;

  std::vector<Candidate> candidates;
  std::vector<int> order;

 private:
  static thread_local std::vector<Candidate> spareCandidates_;
  static thread_local std::vector<int> spareOrder_;
};

thread_local std::vector<Candidate> CandidateStore::spareCandidates_;
thread_local std::vector<int> CandidateStore::spareOrder_;

}  // namespace

// Why this gives the plain form's answer. In the plain form the nearest so far only falls, and the
// contact taken in the end is settled by the accepted contacts at the least fraction f*: the first
// of them in the broad phase's order is taken, and which later ones are taken depends only on
// whether the nearest so far is at f* yet. An exact hit does not depend on what came before, and
// Bullet's cast of one object finds the same contacts whatever the nearest so far, which only
// decides which of them it reports. A candidate whose bounds are first met beyond an accepted exact
// hit has no contact at f*; without it, the others meet their contacts at f* in the same order and
// with the nearest so far above f* or at it just as before. So the plain form is run over the
// candidates met no later than the nearest accepted exact hit, and the exact hits are worked out
// nearest bounds first to find that one early.
void SweepConvex(const btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                 const btVector3& motion, int filterGroup, int filterMask, bool skipLevelMeshes,
                 SweepSink& sink) {
  btVector3 low;
  btVector3 high;
  SweptBounds(shape, from, motion, low, high);
  const bool level = btFabs(motion.y()) <= kLevelSlope * motion.length();
  CastDisc disc;
  const bool exact = AsCastDisc(shape, from, disc);
  btVector3 movingLow;
  btVector3 movingHigh;
  StartBounds(shape, from, exact ? &disc : nullptr, movingLow, movingHigh);
  const MovingBounds moving(movingLow, movingHigh, motion);

  CandidateStore store;
  std::vector<Candidate>& list = store.candidates;
  MetCandidates candidates(filterGroup, filterMask, sink, skipLevelMeshes && level, moving, list);
  const_cast<btCollisionWorld&>(world).getBroadphase()->aabbTest(low, high, candidates);
  if (list.empty()) {
    return;
  }

  const auto judge = [&](Candidate& candidate) {
    if (!candidate.judged) {
      candidate.exactness = ExactDiscCast(disc, motion, *candidate.object, candidate.hit);
      candidate.judged = true;
    }
  };
  const auto accepts = [&](Candidate& candidate) {
    if (candidate.accepted < 0) {
      const SweepHit hit{candidate.object, -1, candidate.hit.fraction, candidate.hit.normal,
                         candidate.hit.point};
      candidate.accepted = sink.Accepts(hit) ? 1 : 0;
    }
    return candidate.accepted == 1;
  };

  // The nearest accepted exact hit, looked for nearest bounds first. (The exact casts cover only
  // level motions.)
  btScalar reach = sink.closest;
  if (exact && level) {
    std::vector<int>& order = store.order;
    for (const Candidate& candidate : list) {
      order.push_back(candidate.index);
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      return list[static_cast<std::size_t>(a)].entry < list[static_cast<std::size_t>(b)].entry;
    });
    for (const int index : order) {
      Candidate& candidate = list[static_cast<std::size_t>(index)];
      if (candidate.entry > reach) {
        break;
      }
      judge(candidate);
      if (candidate.exactness == Exactness::kHit && candidate.hit.fraction <= reach && accepts(candidate)) {
        reach = candidate.hit.fraction;
      }
    }
  }

  btTransform to = from;
  to.setOrigin(from.getOrigin() + motion);
  for (Candidate& candidate : list) {
    if (candidate.entry > reach) {
      continue;
    }
    if (exact) {
      judge(candidate);
      if (candidate.exactness == Exactness::kMiss) {
        continue;
      }
      if (candidate.exactness == Exactness::kHit) {
        if (candidate.hit.fraction <= sink.closest && accepts(candidate)) {
          const SweepHit hit{candidate.object, -1, candidate.hit.fraction, candidate.hit.normal,
                             candidate.hit.point};
          sink.Take(hit);
          sink.closest = candidate.hit.fraction;
        }
        continue;
      }
    }
    CastAgainst(shape, from, to, motion, *candidate.object, sink);
  }
}

void SweepConvexPlain(const btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                      const btVector3& motion, int filterGroup, int filterMask, bool skipLevelMeshes,
                      SweepSink& sink) {
  btVector3 low;
  btVector3 high;
  SweptBounds(shape, from, motion, low, high);
  const bool level = btFabs(motion.y()) <= kLevelSlope * motion.length();
  std::vector<const btCollisionObject*> objects;
  Candidates candidates(filterGroup, filterMask, sink, skipLevelMeshes && level, objects);
  const_cast<btCollisionWorld&>(world).getBroadphase()->aabbTest(low, high, candidates);

  btTransform to = from;
  to.setOrigin(from.getOrigin() + motion);
  CastDisc disc;
  const bool exact = AsCastDisc(shape, from, disc);
  for (const btCollisionObject* object : objects) {
    if (exact) {
      ExactHit hit;
      const Exactness exactness = ExactDiscCast(disc, motion, *object, hit);
      if (exactness == Exactness::kMiss) {
        continue;
      }
      if (exactness == Exactness::kHit) {
        OfferExact(*object, hit, sink);
        continue;
      }
    }
    CastAgainst(shape, from, to, motion, *object, sink);
  }
}

namespace {

// Every leaf of the tree, in the order a walk meets them.
class AllLeaves : public btBroadphaseAabbCallback {
 public:
  explicit AllLeaves(SweepScene& scene) : scene_(scene) {}

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    SweepScene::Leaf leaf;
    leaf.object = object;
    leaf.volume = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
    // The bounds MetCandidates works out for the object.
    leaf.low = proxy->m_aabbMin;
    leaf.high = proxy->m_aabbMax;
    if (object->getInternalType() != btCollisionObject::CO_COLLISION_OBJECT || !object->isStaticObject()) {
      object->getCollisionShape()->getAabb(object->getWorldTransform(), leaf.low, leaf.high);
    }
    leaf.group = proxy->m_collisionFilterGroup;
    leaf.mask = proxy->m_collisionFilterMask;
    leaf.levelMesh = IsLevelMesh(*object);
    scene_.leaves.push_back(leaf);
    return true;
  }

 private:
  SweepScene& scene_;
};

// How far (world units) the first look of a level sweep grows the leaves' bounds past what the
// bounds test grows them by, and how much (a share of the motion) it takes off the fraction at
// which it meets them: far more than their rounding.
constexpr btScalar kFirstLookSlack = 0.001f;

// Four floats at a time, for the first look over every leaf.
using Four = btScalar __attribute__((vector_size(4 * sizeof(btScalar))));
using FourMask = std::int32_t __attribute__((vector_size(16)));
static_assert(sizeof(btScalar) == 4, "the first look works on single floats");
Four Splat(btScalar value) {
  return Four{value, value, value, value};
}
Four Min(Four a, Four b) {
  return a < b ? a : b;
}
Four Max(Four a, Four b) {
  return a > b ? a : b;
}
Four Load(const btScalar* from) {
  Four four;
  std::memcpy(&four, from, sizeof(four));
  return four;
}

// The lanes of a mask that are set, as bits, low lane first: one instruction where SSE has it.
unsigned LaneBits(FourMask mask) {
#if defined(__SSE__)
  return static_cast<unsigned>(_mm_movemask_ps(std::bit_cast<__m128>(mask)));
#else
  return static_cast<unsigned>(mask[0] & 1) | static_cast<unsigned>(mask[1] & 2) |
         static_cast<unsigned>(mask[2] & 4) | static_cast<unsigned>(mask[3] & 8);
#endif
}

// A leaf that a level sweep's first look keeps, with the least fraction of the motion at which the
// sweep may meet it.
struct NearLeaf {
  btScalar soonest = 0;
  std::uint32_t index = 0;
};

}  // namespace

void TakeSweepScene(const btCollisionWorld& world, SweepScene& scene) {
  scene.leaves.clear();
  for (std::vector<btScalar>* list :
       {&scene.lowX, &scene.highX, &scene.lowZ, &scene.highZ, &scene.bottom, &scene.top}) {
    list->clear();
  }
  AllLeaves all(scene);
  const btVector3 everywhere(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  const_cast<btCollisionWorld&>(world).getBroadphase()->aabbTest(-everywhere, everywhere, all);
  // Each leaf's bounds, grown as the bounds test grows them and a little more, for the first look;
  // padded to a multiple of four with bounds below everything.
  for (const SweepScene::Leaf& leaf : scene.leaves) {
    const btVector3 margin = (leaf.high - leaf.low) * (btScalar(0.5) * kUprightLoss) +
                             btVector3(kFirstLookSlack, kFirstLookSlack, kFirstLookSlack);
    scene.lowX.push_back(leaf.low.x() - margin.x());
    scene.highX.push_back(leaf.high.x() + margin.x());
    scene.lowZ.push_back(leaf.low.z() - margin.z());
    scene.highZ.push_back(leaf.high.z() + margin.z());
    scene.bottom.push_back(leaf.low.y() - margin.y());
    scene.top.push_back(leaf.high.y() + margin.y());
  }
  while (scene.lowX.size() % 4 != 0) {
    for (std::vector<btScalar>* list : {&scene.lowX, &scene.highX, &scene.lowZ, &scene.highZ}) {
      list->push_back(0);
    }
    scene.bottom.push_back(-BT_LARGE_FLOAT);
    scene.top.push_back(-BT_LARGE_FLOAT);
  }
}

namespace {

// Reused from sweep to sweep (the sinks of the queries that come here start no sweep of their own).
std::vector<NearLeaf>& NearStore() {
  static thread_local std::vector<NearLeaf> near;
  return near;
}

// The leaves a first look keeps, with the first of those met soonest.
struct NearList {
  explicit NearList(std::size_t leaves) : near(NearStore()) { near.resize(leaves); }

  // One group of four leaves from `group` on, given the fractions at which the moving bounds' path
  // enters and leaves their bounds along each axis: keeps those it meets, in [0, 1], where `also`.
  void Keep(Four x1, Four x2, Four z1, Four z2, FourMask also, std::size_t group) {
    const Four enter = Max(Max(Min(x1, x2), Min(z1, z2)), Splat(0));
    const Four leave = Min(Min(Max(x1, x2), Max(z1, z2)), Splat(1));
    // The kept lanes as bits, low lane first; most groups keep none or a few.
    unsigned kept = LaneBits((enter <= leave) & also);
    if (kept == 0) {
      return;
    }
    const Four soonest = enter - Splat(kFirstLookSlack);
    for (; kept != 0; kept &= kept - 1) {
      const int k = std::countr_zero(kept);
      near[count] = {soonest[k], static_cast<std::uint32_t>(group + static_cast<std::size_t>(k))};
      soonestFirst = near[count].soonest < near[soonestFirst].soonest ? count : soonestFirst;
      ++count;
    }
  }

  std::vector<NearLeaf>& near;
  std::size_t count = 0;
  std::size_t soonestFirst = 0;
};

// A motion that does not move along an axis gets a huge rate there instead of an infinite one.
btScalar Rate(btScalar d) {
  return d != 0 ? 1 / d : BT_LARGE_FLOAT;
}

// The leaves a first look kept, in the order of its fraction, each tested as SweepConvex tests its
// candidates, until they are all met beyond the nearest accepted contact. `leafOf` gives a kept
// leaf by its index; `early` and `late` are the tests of a leaf before and after its bounds test
// that the first look did not make. False, with the sink as it was, when a leaf met no later than
// the nearest accepted contact is not covered by the exact casts.
template <class LeafOf, class Early, class Late>
bool TestNearLeaves(std::vector<NearLeaf>& near, std::size_t nearCount, std::size_t soonestFirst,
                    const LeafOf& leafOf, const Early& early, const Late& late, const CastDisc& disc,
                    const btVector3& motion, const MovingBounds& moving, const btDbvtVolume& bounds,
                    SweepSink& sink) {
  btScalar reach = sink.closest;
  const SweepScene::Leaf* nearest = nullptr;
  ExactHit nearestHit;
  for (std::size_t taken = 0; taken < nearCount; ++taken) {
    // The first look found the soonest already; after it, each pass finds the next.
    std::size_t first = taken == 0 ? soonestFirst : taken;
    for (std::size_t n = taken + 1; taken != 0 && n < nearCount; ++n) {
      first = near[n].soonest < near[first].soonest ? n : first;
    }
    std::swap(near[taken], near[first]);
    if (near[taken].soonest > reach) {
      break;
    }
    const SweepScene::Leaf& leaf = leafOf(near[taken].index);
    if (!Intersect(leaf.volume, bounds) || !early(leaf)) {
      continue;
    }
    btScalar entry = 0;
    if (!moving.Entry(leaf.low, leaf.high, btScalar(0.5) * kUprightLoss, entry) || entry > reach ||
        !late(leaf)) {
      continue;
    }
    ExactHit hit;
    const Exactness exactness = ExactDiscCast(disc, motion, *leaf.object, hit);
    if (exactness == Exactness::kNotCovered) {
      return false;
    }
    if (exactness == Exactness::kMiss || hit.fraction > reach) {
      continue;
    }
    // Of accepted contacts at one fraction, the walk's last is the one taken (pieces that touch
    // each other are met at once, at 0).
    if (nearest != nullptr && hit.fraction == reach && &leaf < nearest) {
      continue;
    }
    if (!sink.Accepts(SweepHit{leaf.object, -1, hit.fraction, hit.normal, hit.point})) {
      continue;
    }
    nearest = &leaf;
    nearestHit = hit;
    reach = hit.fraction;
  }
  if (nearest != nullptr) {
    sink.Take(SweepHit{nearest->object, -1, nearestHit.fraction, nearestHit.normal, nearestHit.point});
    sink.closest = nearestHit.fraction;
  }
  return true;
}

}  // namespace

// Why this gives SweepConvex's answer. Its candidates are the leaves whose volume meets the whole
// motion's bounds and whose object's bounds the moving shape's bounds meet, which is the test here,
// made with the same values in the same way (after a first look that keeps every leaf it could
// take). When every candidate met no later than the nearest accepted contact is covered by the
// exact casts, it takes, of the accepted contacts at the least fraction f*, the last in the walk's
// order, as here. A candidate first met beyond f* has no contact at f*.
bool SweepLevelDisc(const SweepScene& scene, const btConvexShape& shape, const btTransform& from,
                    const btVector3& motion, int filterGroup, int filterMask, bool skipLevelMeshes,
                    SweepSink& sink) {
  CastDisc disc;
  if (motion.y() != 0 || !AsCastDisc(shape, from, disc)) {
    return false;
  }
  btVector3 low;
  btVector3 high;
  SweptBounds(shape, from, motion, low, high);
  btVector3 movingLow;
  btVector3 movingHigh;
  StartBounds(shape, from, &disc, movingLow, movingHigh);
  const MovingBounds moving(movingLow, movingHigh, motion);
  const btDbvtVolume bounds = btDbvtVolume::FromMM(low, high);

  // First look, four leaves at a time: the leaves whose bounds the moving bounds' path in the
  // table's plane meets, and which reach the moving bounds' height, with the fraction at which
  // they are met. The bounds test below takes no other leaf, and meets none sooner.
  const btVector3 origin = from.getOrigin();
  const Four originX = Splat(origin.x());
  const Four originZ = Splat(origin.z());
  // The leaves' bounds grown by the moving bounds' reach from the origin, against the origin's path.
  const Four growLowX = Splat(moving.high.x() - origin.x());
  const Four growHighX = Splat(origin.x() - moving.low.x());
  const Four growLowZ = Splat(moving.high.z() - origin.z());
  const Four growHighZ = Splat(origin.z() - moving.low.z());
  const Four perX = Splat(Rate(motion.x()));
  const Four perZ = Splat(Rate(motion.z()));
  const Four bottom = Splat(moving.low.y());
  const Four top = Splat(moving.high.y());
  NearList near(scene.lowX.size());
  for (std::size_t i = 0; i < scene.lowX.size(); i += 4) {
    near.Keep((Load(&scene.lowX[i]) - growLowX - originX) * perX,
              (Load(&scene.highX[i]) + growHighX - originX) * perX,
              (Load(&scene.lowZ[i]) - growLowZ - originZ) * perZ,
              (Load(&scene.highZ[i]) + growHighZ - originZ) * perZ,
              (Load(&scene.top[i]) >= bottom) & (Load(&scene.bottom[i]) <= top), i);
  }

  return TestNearLeaves(
      near.near, near.count, near.soonestFirst,
      [&](std::uint32_t index) -> const SweepScene::Leaf& { return scene.leaves[index]; },
      [&](const SweepScene::Leaf& leaf) {
        return (leaf.group & filterMask) != 0 && (filterGroup & leaf.mask) != 0;
      },
      [&](const SweepScene::Leaf& leaf) {
        return sink.Consider(*leaf.object) && !(skipLevelMeshes && leaf.levelMesh);
      },
      disc, motion, moving, bounds, sink);
}

bool PrepareDiscSweeps(const SweepScene& scene, const btConvexShape& shape, const btTransform& from,
                       int filterGroup, int filterMask, bool skipLevelMeshes, const SweepSink& sink,
                       DiscSweeps& sweeps) {
  sweeps.leaves.clear();
  sweeps.live.clear();
  if (!AsCastDisc(shape, from, sweeps.disc)) {
    return false;
  }
  sweeps.shape = &shape;
  sweeps.from = from;
  shape.getAabb(from, sweeps.startLow, sweeps.startHigh);
  StartBounds(shape, from, &sweeps.disc, sweeps.movingLow, sweeps.movingHigh);
  // The first look's values that do not depend on the motion, worked out as SweepLevelDisc works
  // them out: the same operations on the same values, in the same order.
  const btVector3 origin = from.getOrigin();
  const btScalar growLowX = sweeps.movingHigh.x() - origin.x();
  const btScalar growHighX = origin.x() - sweeps.movingLow.x();
  const btScalar growLowZ = sweeps.movingHigh.z() - origin.z();
  const btScalar growHighZ = origin.z() - sweeps.movingLow.z();
  const btScalar bottom = sweeps.movingLow.y();
  const btScalar top = sweeps.movingHigh.y();
  // Written by index into room for every leaf and the padding, then cut to what was kept.
  const std::size_t room = scene.leaves.size() + 3;
  sweeps.leaves.resize(room);
  for (std::vector<btScalar>* list : {&sweeps.lowX, &sweeps.highX, &sweeps.lowZ, &sweeps.highZ}) {
    list->resize(room);
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < scene.leaves.size(); ++i) {
    const SweepScene::Leaf& leaf = scene.leaves[i];
    if (!(scene.top[i] >= bottom) || !(scene.bottom[i] <= top) || (leaf.group & filterMask) == 0 ||
        (filterGroup & leaf.mask) == 0 || (skipLevelMeshes && leaf.levelMesh) ||
        !sink.Consider(*leaf.object)) {
      continue;
    }
    sweeps.leaves[kept] = &leaf;
    sweeps.lowX[kept] = scene.lowX[i] - growLowX - origin.x();
    sweeps.highX[kept] = scene.highX[i] + growHighX - origin.x();
    sweeps.lowZ[kept] = scene.lowZ[i] - growLowZ - origin.z();
    sweeps.highZ[kept] = scene.highZ[i] + growHighZ - origin.z();
    ++kept;
  }
  const std::size_t padded = (kept + 3) / 4 * 4;
  sweeps.leaves.resize(kept);
  for (std::vector<btScalar>* list : {&sweeps.lowX, &sweeps.highX, &sweeps.lowZ, &sweeps.highZ}) {
    list->resize(padded);
    std::fill(list->begin() + static_cast<std::ptrdiff_t>(kept), list->end(), btScalar(0));
  }
  sweeps.live.assign(padded, 0);
  std::fill(sweeps.live.begin(), sweeps.live.begin() + static_cast<std::ptrdiff_t>(kept), -1);
  return true;
}

bool SweepPreparedDisc(const DiscSweeps& sweeps, const btVector3& motion, SweepSink& sink) {
  if (motion.y() != 0 || sweeps.shape == nullptr) {
    return false;
  }
  // The whole motion's bounds, as SweptBounds works them out.
  btTransform to = sweeps.from;
  to.setOrigin(sweeps.from.getOrigin() + motion);
  btVector3 low = sweeps.startLow;
  btVector3 high = sweeps.startHigh;
  btVector3 lowEnd;
  btVector3 highEnd;
  sweeps.shape->getAabb(to, lowEnd, highEnd);
  low.setMin(lowEnd);
  high.setMax(highEnd);
  const btDbvtVolume bounds = btDbvtVolume::FromMM(low, high);
  const MovingBounds moving(sweeps.movingLow, sweeps.movingHigh, motion);

  const Four perX = Splat(Rate(motion.x()));
  const Four perZ = Splat(Rate(motion.z()));
  NearList near(sweeps.live.size());
  for (std::size_t i = 0; i < sweeps.live.size(); i += 4) {
    FourMask live;
    std::memcpy(&live, &sweeps.live[i], sizeof(live));
    near.Keep(Load(&sweeps.lowX[i]) * perX, Load(&sweeps.highX[i]) * perX, Load(&sweeps.lowZ[i]) * perZ,
              Load(&sweeps.highZ[i]) * perZ, live, i);
  }

  const auto always = [](const SweepScene::Leaf&) { return true; };
  return TestNearLeaves(
      near.near, near.count, near.soonestFirst,
      [&](std::uint32_t index) -> const SweepScene::Leaf& { return *sweeps.leaves[index]; }, always, always,
      sweeps.disc, motion, moving, bounds, sink);
}

}  // namespace platform::physics::internal
