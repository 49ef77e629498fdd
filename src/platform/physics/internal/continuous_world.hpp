#pragma once

// Bullet's discrete dynamics world with our own continuous collision. Bullet's version sweeps a
// small sphere around each fast body's centre and turns what it finds into contacts without
// restitution: hard hits lose their bounce, and a sphere smaller than a 0.07-thick piece lets the
// piece overlap deeply before it stops. Here each fast body sweeps its own convex shape along the
// motion of the sub-step and stops just short of the first thing it would run into, keeping its
// velocity; the solver then resolves that contact in the next sub-step with the real normal and the
// materials' restitution. No speculative contacts are made.

#include <btBulletDynamicsCommon.h>

namespace platform::physics::internal {

class ContinuousWorld : public btDiscreteDynamicsWorld {
 public:
  ContinuousWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* configuration);

 protected:
  /// Bullet's, skipping sleeping bodies (nothing of theirs changes).
  void predictUnconstraintMotion(btScalar timeStep) override;
  void integrateTransforms(btScalar timeStep) override;
  void createPredictiveContacts(btScalar timeStep) override;
};

}  // namespace platform::physics::internal
