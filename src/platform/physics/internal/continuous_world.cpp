#include "platform/physics/internal/continuous_world.hpp"

#include <algorithm>

#include "platform/physics/internal/exact_casts.hpp"
#include "platform/physics/internal/mesh_face.hpp"

namespace platform::physics::internal {
namespace {

// A body stops this far (world units) before the first thing its sweep meets, so the contact
// starts without overlap.
constexpr btScalar kStopShort = 0.0005f;
// Contacts whose normal is this close to vertical are surfaces the body rests on or lands on; the
// sweep ignores them (a piece sliding on the board touches it all the time).
constexpr btScalar kSupportNormalY = 0.7f;
// Approach along the contact normal (world units per sub-step) below which the discrete contact
// handles the hit well enough on its own.
constexpr btScalar kApproachSlop = 0.001f;

class MotionSweep : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  MotionSweep(btCollisionObject* me, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to),
        me_(me),
        motion_(to - from),
        exact_(AsCastDisc(*me->getCollisionShape(), me->getWorldTransform(), disc_)) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (other == me_ || !ClosestConvexResultCallback::needsCollision(proxy)) {
      return false;
    }
    return other->hasContactResponse() && me_->checkCollideWith(other);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                          : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                result.m_hitNormalLocal;
    // A mesh is judged by the face met: the contact normal at a triangle's edge points anywhere.
    if (const auto face = MeshFaceNormal(result.m_hitCollisionObject, result.m_localShapeInfo)) {
      normal = face->dot(motion_) > 0 ? -*face : *face;
    }
    // The normal points from the obstacle toward the swept body; only contacts that the motion
    // runs into count.
    if (btFabs(normal.y()) > kSupportNormalY || normal.dot(motion_) > -kApproachSlop) {
      return m_closestHitFraction;
    }
    // Where pieces and rails meet, the exact time of impact (Bullet's stops a little short).
    ExactHit exact;
    const Exactness exactness =
        exact_ ? ExactDiscCast(disc_, motion_, *result.m_hitCollisionObject, exact) : Exactness::kNotCovered;
    if (exactness == Exactness::kMiss) {
      return m_closestHitFraction;
    }
    if (exactness == Exactness::kHit) {
      result.m_hitFraction = exact.fraction;
    }
    if (result.m_hitFraction > m_closestHitFraction) {
      return m_closestHitFraction;
    }
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
  }

 private:
  btCollisionObject* me_;
  btVector3 motion_;
  CastDisc disc_;
  bool exact_ = false;
};

}  // namespace

ContinuousWorld::ContinuousWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                 btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {}

void ContinuousWorld::createPredictiveContacts(btScalar /*timeStep*/) { releasePredictiveContacts(); }

void ContinuousWorld::integrateTransforms(btScalar timeStep) {
  btTransform predicted;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    body->setHitFraction(1.0f);
    if (!body->isActive() || body->isStaticOrKinematicObject()) {
      continue;
    }
    body->predictIntegratedTransform(timeStep, predicted);
    const btVector3 motion = predicted.getOrigin() - body->getWorldTransform().getOrigin();
    const btScalar threshold = body->getCcdSquareMotionThreshold();
    const bool fast = threshold > 0 && motion.length2() > threshold;
    if (fast && body->getCollisionShape()->isConvex()) {
      btTransform target = predicted;
      target.setBasis(body->getWorldTransform().getBasis());
      MotionSweep sweep(body, body->getWorldTransform().getOrigin(), target.getOrigin());
      sweep.m_collisionFilterGroup = body->getBroadphaseProxy()->m_collisionFilterGroup;
      sweep.m_collisionFilterMask = body->getBroadphaseProxy()->m_collisionFilterMask;
      convexSweepTest(static_cast<const btConvexShape*>(body->getCollisionShape()), body->getWorldTransform(),
                      target, sweep);
      if (sweep.hasHit() && sweep.m_closestHitFraction < 1.0f) {
        const btScalar fraction =
            std::max(btScalar(0), sweep.m_closestHitFraction - kStopShort / motion.length());
        body->predictIntegratedTransform(timeStep * fraction, predicted);
      }
    }
    body->proceedToTransform(predicted);
    if (fast) {
      // Later bodies of this sub-step sweep against where this one is now. A slow body stays
      // inside the margin its bounds already have.
      updateSingleAabb(body);
    }
  }
}

}  // namespace platform::physics::internal
