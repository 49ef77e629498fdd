#include "platform/physics/internal/sweep.hpp"

#include <vector>

#include "platform/physics/internal/exact_casts.hpp"
#include "platform/physics/internal/mesh_face.hpp"

namespace platform::physics::internal {
namespace {

// A motion is level when it climbs less than this share of its length; a mesh is level when its
// bounds are thinner than this (world units).
constexpr btScalar kLevelSlope = 1e-4f;
constexpr btScalar kLevelMeshThickness = 1e-4f;

class Candidates : public btBroadphaseAabbCallback {
 public:
  Candidates(int group, int mask, const SweepSink& sink) : group_(group), mask_(mask), sink_(sink) {}

  bool process(const btBroadphaseProxy* proxy) override {
    if ((proxy->m_collisionFilterGroup & mask_) == 0 || (group_ & proxy->m_collisionFilterMask) == 0) {
      return true;
    }
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (sink_.Consider(*object)) {
      objects.push_back(object);
    }
    return true;
  }

  std::vector<const btCollisionObject*> objects;

 private:
  int group_;
  int mask_;
  const SweepSink& sink_;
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
    if (hit.fraction <= sink_.closest && sink_.Accept(hit)) {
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

}  // namespace

void SweepConvex(const btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                 const btVector3& motion, int filterGroup, int filterMask, bool skipLevelMeshes,
                 SweepSink& sink) {
  btTransform to = from;
  to.setOrigin(from.getOrigin() + motion);
  btVector3 low;
  btVector3 high;
  shape.getAabb(from, low, high);
  btVector3 lowEnd;
  btVector3 highEnd;
  shape.getAabb(to, lowEnd, highEnd);
  low.setMin(lowEnd);
  high.setMax(highEnd);
  Candidates candidates(filterGroup, filterMask, sink);
  const_cast<btCollisionWorld&>(world).getBroadphase()->aabbTest(low, high, candidates);

  const bool level = btFabs(motion.y()) <= kLevelSlope * motion.length();
  CastDisc disc;
  const bool exact = AsCastDisc(shape, from, disc);
  for (const btCollisionObject* object : candidates.objects) {
    if (skipLevelMeshes && level && IsLevelMesh(*object)) {
      continue;
    }
    if (exact) {
      ExactHit hit;
      const Exactness exactness = ExactDiscCast(disc, motion, *object, hit);
      if (exactness == Exactness::kMiss) {
        continue;
      }
      if (exactness == Exactness::kHit) {
        const SweepHit sweepHit{object, -1, hit.fraction, hit.normal, hit.point};
        if (hit.fraction <= sink.closest && sink.Accept(sweepHit)) {
          sink.closest = hit.fraction;
        }
        continue;
      }
    }
    ObjectCast cast(sink, motion);
    btCollisionWorld::objectQuerySingle(&shape, from, to, const_cast<btCollisionObject*>(object),
                                        object->getCollisionShape(), object->getWorldTransform(), cast, 0);
  }
}

}  // namespace platform::physics::internal
