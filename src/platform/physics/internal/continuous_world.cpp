#include "platform/physics/internal/continuous_world.hpp"

#include <algorithm>

#include "platform/physics/internal/sweep.hpp"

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
// A body this close (world units) to what it meets at the start of its motion already touches it,
// and this sub-step's contact with it has its real normal. Stopping such a body is left to that
// contact unless it closes in faster than kTouchingApproach (world units per sub-step): stopped
// at every sub-step, a piece grazing a box with a residual approach the contact never took out
// (a puck sliding down a pocket's deadened back, or along a rail into the back's end) stayed in
// place with its velocity, gravity adding to it, until it let go and slammed into the bottom.
constexpr btScalar kAlreadyTouching = 0.001f;
constexpr btScalar kTouchingApproach = 0.01f;

// What a fast body's sweep stops at: solid objects it could run into sideways. Meshes are left
// out: the board holds pieces up, and anything a piece must never pass through at speed (rails,
// pocket walls) is convex.
class MotionSink : public SweepSink {
 public:
  MotionSink(const btCollisionObject& me, const btVector3& motion) : me_(me), motion_(motion) {}

  [[nodiscard]] bool Consider(const btCollisionObject& object) const override {
    return &object != &me_ && object.hasContactResponse() && me_.checkCollideWith(&object) &&
           !object.getCollisionShape()->isConcave();
  }

  [[nodiscard]] bool Accepts(const SweepHit& hit) const override {
    // Only what the motion runs into counts, not what the body rests or lands on.
    const btScalar approach = -hit.normal.dot(motion_);
    if (btFabs(hit.normal.y()) > kSupportNormalY || approach < kApproachSlop) {
      return false;
    }
    return hit.fraction * motion_.length() > kAlreadyTouching || approach >= kTouchingApproach;
  }

 private:
  const btCollisionObject& me_;
  btVector3 motion_;
};

}  // namespace

ContinuousWorld::ContinuousWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                 btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {}

void ContinuousWorld::createPredictiveContacts(btScalar /*timeStep*/) {
  releasePredictiveContacts();
}

void ContinuousWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isActive() && !body->isStaticOrKinematicObject()) {
      body->applyDamping(timeStep);
      body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
  }
}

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
      MotionSink sink(*body, motion);
      SweepConvex(*this, *static_cast<const btConvexShape*>(body->getCollisionShape()),
                  body->getWorldTransform(), motion, body->getBroadphaseProxy()->m_collisionFilterGroup,
                  body->getBroadphaseProxy()->m_collisionFilterMask, false, sink);
      if (sink.closest < 1.0f) {
        const btScalar fraction = std::max(btScalar(0), sink.closest - kStopShort / motion.length());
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
