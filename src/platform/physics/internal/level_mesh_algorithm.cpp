#include "platform/physics/internal/level_mesh_algorithm.hpp"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "platform/physics/internal/open_edges.hpp"
#include "platform/physics/internal/upright_piece_algorithm.hpp"

namespace platform::physics::internal {
namespace {

// How far (world units) a disc must keep from every open edge to count as clear of them.
constexpr btScalar kClearOfEdges = 1e-4f;

}  // namespace

LevelMeshAlgorithm::LevelMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                       const btCollisionObjectWrapper* body0,
                                       const btCollisionObjectWrapper* body1,
                                       btCollisionAlgorithmCreateFunc& general, bool meshIsBody1)
    : btCollisionAlgorithm(info), meshIsBody1_(meshIsBody1) {
  btCollisionAlgorithmConstructionInfo generalInfo = info;
  general_ = general.CreateCollisionAlgorithm(generalInfo, body0, body1);
  btManifoldArray manifolds;
  general_->getAllContactManifolds(manifolds);
  manifold_ = manifolds.size() > 0 ? manifolds[0] : nullptr;
}

LevelMeshAlgorithm::~LevelMeshAlgorithm() {
  general_->~btCollisionAlgorithm();
  m_dispatcher->freeCollisionAlgorithm(general_);
}

void LevelMeshAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                          const btCollisionObjectWrapper* body1,
                                          const btDispatcherInfo& dispatchInfo, btManifoldResult* result) {
  const btCollisionObjectWrapper* piece = meshIsBody1_ ? body0 : body1;
  const btCollisionObjectWrapper* mesh = meshIsBody1_ ? body1 : body0;
  if (!StandOnPlane(piece, mesh, result)) {
    general_->processCollision(body0, body1, dispatchInfo, result);
  }
}

bool LevelMeshAlgorithm::StandOnPlane(const btCollisionObjectWrapper* piece,
                                      const btCollisionObjectWrapper* mesh, btManifoldResult* result) {
  if (manifold_ == nullptr) {
    return false;
  }
  const auto* cylinder = static_cast<const btCylinderShape*>(piece->getCollisionShape());
  const btTransform& pieceTransform = piece->getWorldTransform();
  if (cylinder->getUpAxis() != 1 || !IsUpright(pieceTransform)) {
    return false;
  }
  const auto* outline = static_cast<const OpenEdges*>(mesh->getCollisionShape()->getUserPointer());
  if (outline == nullptr || !outline->IsLevel()) {
    return false;
  }
  const btTransform& meshTransform = mesh->getWorldTransform();
  const btVector3 normal = meshTransform.getBasis().getColumn(1);
  if (normal.y() < kUprightCosine) {
    return false;
  }
  const btVector3 half = cylinder->getHalfExtentsWithMargin();
  // A piece reaching over an open edge by more than a hair hangs over a pocket's rim or the
  // board's border: the general method tips it (the per-triangle contacts decide the same).
  const btVector3 centre = meshTransform.invXform(pieceTransform.getOrigin());
  if (outline->Reaches(centre, half.x(), kOpenEdgeTolerance)) {
    return false;
  }
  // A disc clear of every open edge lies wholly on one side of the outline, as its centre does;
  // one near the border asks for each rim point.
  const bool clear = !outline->Reaches(centre, half.x(), -kClearOfEdges);
  const bool centreOver = clear && outline->Covers(centre.x(), centre.z());
  const btVector3 onPlane = meshTransform * btVector3(0, outline->LevelHeight(), 0);
  const BottomRim rim(half);
  btVector3 points[4];
  btScalar depths[4];
  bool over[4];
  for (int i = 0; i < 4; ++i) {
    points[i] = pieceTransform * rim.points[i];
    depths[i] = (points[i] - onPlane).dot(normal);
    if (depths[i] < -kDeepestStand) {
      return false;  // dropped through: an edge contact for the general method
    }
    if (clear) {
      over[i] = centreOver;
    } else {
      const btVector3 local = meshTransform.invXform(points[i]);
      over[i] = outline->Covers(local.x(), local.z());
    }
  }
  // The manifold's first body is the piece whichever way round the pair came. A rim point past
  // the border (a piece pressed against a rail) or over a hole has nothing under it.
  result->setPersistentManifold(manifold_);
  for (int i = 0; i < 4; ++i) {
    if (over[i] && depths[i] < manifold_->getContactBreakingThreshold()) {
      result->addContactPoint(normal, points[i] - normal * depths[i], depths[i]);
    }
  }
  result->refreshContactPoints();
  return true;
}

btScalar LevelMeshAlgorithm::calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                                   const btDispatcherInfo& dispatchInfo,
                                                   btManifoldResult* result) {
  return general_->calculateTimeOfImpact(body0, body1, dispatchInfo, result);
}

void LevelMeshAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  general_->getAllContactManifolds(manifolds);
}

btCollisionAlgorithm* LevelMeshAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(LevelMeshAlgorithm));
  return new (memory) LevelMeshAlgorithm(info, body0, body1, general, meshIsBody1);
}

}  // namespace platform::physics::internal
