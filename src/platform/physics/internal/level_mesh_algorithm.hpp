#pragma once

// Contacts of an upright cylinder (a piece lying flat) with a triangle mesh that is one level plane
// (the board's surface) when the piece does not reach over the mesh's open edges: the piece stands
// on the four points of its bottom rim on the plane, less those past the border (a piece pressed
// against a rail) or over a hole. These are the points the per-triangle contacts of
// UprightPieceAlgorithm find there, but without walking the mesh's tree, making a triangle shape
// and a contact algorithm for each triangle under the piece, and adding the points shared by two
// triangles twice: that walk was the largest cost of a whole board's play. Everything else (a
// piece hanging over a pocket's rim, tilted, sunk into the mesh, or a mesh that is not one level
// plane) goes to Bullet's convex-concave algorithm, which owns the pair's manifold and calls the
// per-triangle contacts.

#include <btBulletCollisionCommon.h>

namespace platform::physics::internal {

class LevelMeshAlgorithm : public btCollisionAlgorithm {
 public:
  LevelMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                     const btCollisionObjectWrapper* body1, btCollisionAlgorithmCreateFunc& general,
                     bool meshIsBody1);
  ~LevelMeshAlgorithm() override;
  LevelMeshAlgorithm(const LevelMeshAlgorithm&) = delete;
  LevelMeshAlgorithm& operator=(const LevelMeshAlgorithm&) = delete;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                 const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  /// Registered with the dispatcher for cylinder-mesh pairs (either order); `general` is the
  /// function Bullet had for the pair.
  struct CreateFunc : public btCollisionAlgorithmCreateFunc {
    CreateFunc(btCollisionAlgorithmCreateFunc& generalFunc, bool meshSecond)
        : general(generalFunc), meshIsBody1(meshSecond) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
    btCollisionAlgorithmCreateFunc& general;
    bool meshIsBody1;
  };

 private:
  /// Adds the rim points when the piece stands on the level mesh clear of its open edges; false to
  /// leave the pair to the general algorithm.
  bool StandOnPlane(const btCollisionObjectWrapper* piece, const btCollisionObjectWrapper* mesh,
                    btManifoldResult* result);

  /// Bullet's convex-concave algorithm; it made the manifold both paths write into.
  btCollisionAlgorithm* general_ = nullptr;
  btPersistentManifold* manifold_ = nullptr;
  bool meshIsBody1_ = true;
};

}  // namespace platform::physics::internal
