#pragma once

// Exact contacts of an upright cylinder (a piece lying flat):
// - with another upright cylinder or an upright box (a rail): their sides are vertical, so they
//   touch along a vertical line; the normal is horizontal and the point sits at the middle of their
//   common height. Bullet's general method (GJK) finds one point on a rim instead, with a normal a
//   few degrees off: a hit puck leaves its line, and a hard hit tips pieces over.
// - with a level triangle of a mesh (the board): the piece stands on four points of its bottom rim,
//   a quarter turn apart, wherever they lie over the triangle. Bullet's general method keeps up to
//   four points at places that change as the piece slides, and their uneven friction spins a
//   sliding piece and bends its path.
//   Even so, Bullet's solver loads the four points unevenly (all the weight may go to one of them),
//   and its friction per point would still spin the piece; so these points carry no friction, and
//   the world applies the sliding friction of the board itself, through the piece's centre (see
//   `IsLevelSupport` and WorldState::ApplySupportFriction).
// Every other case (a tilted piece, a piece lying on another or on a box top, a steep triangle)
// goes to Bullet's general method, which writes into the same manifold.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>

namespace platform::physics::internal {

/// A shape counts as upright when its y axis is within about 3 degrees of vertical.
inline constexpr btScalar kUprightCosine = 0.9986f;
/// Deepest a piece may sink into a level face and still count as standing on it (world units).
inline constexpr btScalar kDeepestStand = 0.01f;
/// How far a piece may reach over an open edge of a mesh and still stand on its rim points (world
/// units): a piece pressed against a rail touches the board's border without hanging over it.
inline constexpr btScalar kOpenEdgeTolerance = 0.01f;

[[nodiscard]] inline bool IsUpright(const btTransform& transform) {
  return transform.getBasis().getColumn(1).y() > kUprightCosine;
}

/// The four points of an upright cylinder's bottom rim, a quarter turn apart, in its own frame
/// (`half`: its half extents with margin).
struct BottomRim {
  explicit BottomRim(const btVector3& half)
      : points{btVector3(half.x(), -half.y(), 0), btVector3(0, -half.y(), half.z()),
               btVector3(-half.x(), -half.y(), 0), btVector3(0, -half.y(), -half.z())} {}
  btVector3 points[4];
};

/// True for the contact points this algorithm makes between an upright cylinder (`piece`, the
/// manifold's first body) and a level mesh triangle: those whose friction the world applies itself.
[[nodiscard]] bool IsLevelSupport(const btCollisionObject* piece, const btCollisionObject* other,
                                  const btVector3& normalOnOther);

/// Shared by the pair algorithms of one world: whether a pair of still objects asked again with the
/// inputs of its last answer keeps that answer (only the manifold's refresh is redone), and how
/// many answers were kept so. The tests turn it off to compare.
struct StillContacts {
  bool reuse = true;
  std::uint64_t kept = 0;
};

class UprightPieceAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  UprightPieceAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                        const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        btCollisionAlgorithmCreateFunc& general, StillContacts& still);
  ~UprightPieceAlgorithm() override;
  UprightPieceAlgorithm(const UprightPieceAlgorithm&) = delete;
  UprightPieceAlgorithm& operator=(const UprightPieceAlgorithm&) = delete;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                 const btDispatcherInfo& dispatchInfo, btManifoldResult* result) override;
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  /// Registered with the dispatcher for cylinder-cylinder, cylinder-box and cylinder-triangle pairs
  /// (either order); `general` is the function Bullet had for the pair.
  struct CreateFunc : public btCollisionAlgorithmCreateFunc {
    CreateFunc(btCollisionAlgorithmCreateFunc& generalFunc, StillContacts& stillContacts)
        : general(generalFunc), still(stillContacts) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
    btCollisionAlgorithmCreateFunc& general;
    StillContacts& still;
  };

 private:
  /// Adds the side contact when both are upright and side by side; false to leave it to the
  /// general method.
  bool CylinderPair(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                    btManifoldResult* result);
  bool CylinderBox(const btCollisionObjectWrapper* cylinder, const btCollisionObjectWrapper* box,
                   bool boxIsBody1, btManifoldResult* result);
  bool CylinderTriangle(const btCollisionObjectWrapper* cylinder, const btCollisionObjectWrapper* triangle,
                        bool triangleIsBody1, btManifoldResult* result);
  /// True when the two shapes' bounds are further apart than the manifold keeps contacts.
  [[nodiscard]] bool ApartByMoreThanThreshold(const btCollisionObjectWrapper* body0,
                                              const btCollisionObjectWrapper* body1) const;
  /// Turns contact points whose gap the approach closes within this sub-step into touching ones.
  void CloseGapsOfThisSubStep(btScalar timeStep);
  /// True when the last answer was this algorithm's own, given while both objects were still, and
  /// both are still at the same places now (see processCollision).
  [[nodiscard]] bool SameStillAnswer(const btCollisionObjectWrapper* body0,
                                     const btCollisionObjectWrapper* body1) const;
  /// Remembers the places of this answer when both objects are still (else forgets).
  void RememberStillAnswer(bool still, const btCollisionObjectWrapper* body0,
                           const btCollisionObjectWrapper* body1);

  btCollisionAlgorithmConstructionInfo info_;
  btCollisionAlgorithmCreateFunc& generalFunc_;
  /// A mesh's triangles share the manifold of the whole mesh, which Bullet passes in; other pairs
  /// get their own.
  btPersistentManifold* manifold_ = nullptr;
  bool ownManifold_ = false;
  /// Made on first need: for triangles this algorithm lives for one call only.
  btCollisionAlgorithm* general_ = nullptr;
  StillContacts& still_;
  /// The places of the two objects at the last answer, when it was this algorithm's own and both
  /// objects were still. Kept apart, made on first need: Bullet makes its pair algorithms in a pool
  /// of blocks sized for its own.
  struct StillPlaces {
    btTransform first;
    btTransform second;
  };
  std::unique_ptr<StillPlaces> stillPlaces_;
  bool stillAnswer_ = false;
};

}  // namespace platform::physics::internal
