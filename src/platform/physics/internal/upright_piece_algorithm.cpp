#include "platform/physics/internal/upright_piece_algorithm.hpp"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cstring>

#include "platform/physics/internal/open_edges.hpp"

namespace platform::physics::internal {
namespace {

// Vertical overlap of two upright shapes centred at heights a and b with half heights ha and hb;
// side by side when they share at least half the thinner one's height (otherwise one lies on the
// other and the contact is vertical).
struct Overlap {
  btScalar bottom;
  btScalar top;
  bool sideBySide;
};

Overlap VerticalOverlap(btScalar a, btScalar ha, btScalar b, btScalar hb) {
  const btScalar bottom = std::max(a - ha, b - hb);
  const btScalar top = std::min(a + ha, b + hb);
  return Overlap{bottom, top, top - bottom >= std::min(ha, hb)};
}

// An object Bullet does not move: static (a frozen body has no mass, so it counts as static) or
// kinematic (whose place only its owner sets), and at rest. A kinematic object the game moves shows
// it by a new place.
bool IsStill(const btCollisionObjectWrapper* wrapper) {
  const btCollisionObject* object = wrapper->getCollisionObject();
  if (!object->isStaticOrKinematicObject()) {
    return false;
  }
  const btRigidBody* body = btRigidBody::upcast(object);
  return body == nullptr || (body->getLinearVelocity().isZero() && body->getAngularVelocity().isZero());
}

// The same place to the bit (so that every sum and product over it comes out the same).
bool SamePlace(const btTransform& a, const btTransform& b) {
  const auto same = [](const btVector3& u, const btVector3& v) {
    return std::memcmp(u.m_floats, v.m_floats, 3 * sizeof(btScalar)) == 0;
  };
  return same(a.getOrigin(), b.getOrigin()) && same(a.getBasis()[0], b.getBasis()[0]) &&
         same(a.getBasis()[1], b.getBasis()[1]) && same(a.getBasis()[2], b.getBasis()[2]);
}

}  // namespace

bool IsLevelSupport(const btCollisionObject* piece, const btCollisionObject* other,
                    const btVector3& normalOnOther) {
  const btCollisionShape* shape = piece->getCollisionShape();
  return shape->getShapeType() == CYLINDER_SHAPE_PROXYTYPE &&
         static_cast<const btCylinderShape*>(shape)->getUpAxis() == 1 &&
         other->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE &&
         normalOnOther.y() > kUprightCosine && IsUpright(piece->getWorldTransform());
}

UprightPieceAlgorithm::UprightPieceAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                             const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1,
                                             btCollisionAlgorithmCreateFunc& general, StillContacts& still)
    : btActivatingCollisionAlgorithm(info, body0, body1), info_(info), generalFunc_(general), still_(still) {
  manifold_ = info.m_manifold;
  if (manifold_ == nullptr) {
    manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    ownManifold_ = true;
  }
  info_.m_manifold = manifold_;
}

UprightPieceAlgorithm::~UprightPieceAlgorithm() {
  if (general_ != nullptr) {
    general_->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(general_);
  }
  if (ownManifold_) {
    m_dispatcher->releaseManifold(manifold_);
  }
}

void UprightPieceAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1,
                                             const btDispatcherInfo& dispatchInfo, btManifoldResult* result) {
  result->setPersistentManifold(manifold_);
  // Two objects that cannot move, standing where they stood at this algorithm's last answer (given
  // while they stood still, too), get that answer again: the same places give the same points, and
  // the manifold holds them already, replaced and refreshed. Only the refresh is redone, as the
  // answer ends with it (it ages the points). The solver leaves such a pair alone, so nothing else
  // changed the manifold meanwhile; a material changed meanwhile is read again at the first answer
  // after either object moves, before any solver uses the points. A frozen rack during the
  // opponent's search made most of its steps' work.
  if (stillAnswer_ && still_.reuse && SameStillAnswer(body0, body1)) {
    ++still_.kept;
    result->refreshContactPoints();
    return;
  }
  const bool still = ownManifold_ && IsStill(body0) && IsStill(body1);
  stillAnswer_ = false;
  if (ownManifold_ && ApartByMoreThanThreshold(body0, body1)) {
    // Nothing can touch: the broadphase pairs bounds fattened for motion, and a piece near a
    // pocket is paired with the walls under the surface all the while it slides by. Refreshing
    // drops the points of an earlier touch, as an empty answer of the general method would.
    result->refreshContactPoints();
    RememberStillAnswer(still, body0, body1);
    return;
  }
  const int type0 = body0->getCollisionShape()->getShapeType();
  const int type1 = body1->getCollisionShape()->getShapeType();
  bool handled = false;
  if (type0 == CYLINDER_SHAPE_PROXYTYPE && type1 == CYLINDER_SHAPE_PROXYTYPE) {
    handled = CylinderPair(body0, body1, result);
  } else if (type0 == CYLINDER_SHAPE_PROXYTYPE && type1 == BOX_SHAPE_PROXYTYPE) {
    handled = CylinderBox(body0, body1, true, result);
  } else if (type0 == BOX_SHAPE_PROXYTYPE && type1 == CYLINDER_SHAPE_PROXYTYPE) {
    handled = CylinderBox(body1, body0, false, result);
  } else if (type0 == CYLINDER_SHAPE_PROXYTYPE && type1 == TRIANGLE_SHAPE_PROXYTYPE) {
    handled = CylinderTriangle(body0, body1, true, result);
  } else if (type0 == TRIANGLE_SHAPE_PROXYTYPE && type1 == CYLINDER_SHAPE_PROXYTYPE) {
    handled = CylinderTriangle(body1, body0, false, result);
  }
  if (!handled) {
    if (general_ == nullptr) {
      general_ = generalFunc_.CreateCollisionAlgorithm(info_, body0, body1);
    }
    general_->processCollision(body0, body1, dispatchInfo, result);
  }
  if (ownManifold_) {
    result->refreshContactPoints();
    // For still objects this changes nothing: they do not approach.
    CloseGapsOfThisSubStep(dispatchInfo.m_timeStep);
  }
  // The general method keeps state of its own from call to call; only this algorithm's answers,
  // which the places alone decide, are kept.
  if (handled) {
    RememberStillAnswer(still, body0, body1);
  }
}

bool UprightPieceAlgorithm::SameStillAnswer(const btCollisionObjectWrapper* body0,
                                            const btCollisionObjectWrapper* body1) const {
  return IsStill(body0) && IsStill(body1) && SamePlace(body0->getWorldTransform(), stillPlaces_->first) &&
         SamePlace(body1->getWorldTransform(), stillPlaces_->second);
}

void UprightPieceAlgorithm::RememberStillAnswer(bool still, const btCollisionObjectWrapper* body0,
                                                const btCollisionObjectWrapper* body1) {
  stillAnswer_ = still;
  if (still) {
    if (!stillPlaces_) {
      stillPlaces_ = std::make_unique<StillPlaces>();
    }
    stillPlaces_->first = body0->getWorldTransform();
    stillPlaces_->second = body1->getWorldTransform();
  }
}

bool UprightPieceAlgorithm::ApartByMoreThanThreshold(const btCollisionObjectWrapper* body0,
                                                     const btCollisionObjectWrapper* body1) const {
  btVector3 low0;
  btVector3 high0;
  btVector3 low1;
  btVector3 high1;
  body0->getCollisionShape()->getAabb(body0->getWorldTransform(), low0, high0);
  body1->getCollisionShape()->getAabb(body1->getWorldTransform(), low1, high1);
  const btVector3 reach(manifold_->getContactBreakingThreshold(), manifold_->getContactBreakingThreshold(),
                        manifold_->getContactBreakingThreshold());
  return !TestAabbAgainstAabb2(low0 - reach, high0 + reach, low1, high1);
}

void UprightPieceAlgorithm::CloseGapsOfThisSubStep(btScalar timeStep) {
  // Bullet's solver treats a contact point with a gap as "may approach by the gap this sub-step"
  // and takes the gap off the bounce: a piece a hair short of another would lose a sixth of its
  // restitution at 10 units/s. A gap the approach closes within this sub-step is a hit now, with
  // the whole bounce; the position is off by that hair (at most the contact threshold).
  const btRigidBody* body0 = btRigidBody::upcast(manifold_->getBody0());
  const btRigidBody* body1 = btRigidBody::upcast(manifold_->getBody1());
  for (int i = 0; i < manifold_->getNumContacts(); ++i) {
    btManifoldPoint& point = manifold_->getContactPoint(i);
    if (point.getDistance() <= 0) {
      continue;
    }
    btVector3 approach(0, 0, 0);  // velocity of body 0 relative to body 1
    if (body0 != nullptr) {
      approach +=
          body0->getVelocityInLocalPoint(point.getPositionWorldOnA() - body0->getCenterOfMassPosition());
    }
    if (body1 != nullptr) {
      approach -=
          body1->getVelocityInLocalPoint(point.getPositionWorldOnB() - body1->getCenterOfMassPosition());
    }
    // The normal points from body 1 toward body 0: closing means moving against it.
    if (-approach.dot(point.m_normalWorldOnB) * timeStep >= point.getDistance()) {
      point.m_distance1 = 0;
    }
  }
}

bool UprightPieceAlgorithm::CylinderPair(const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1, btManifoldResult* result) {
  const auto* cylinder0 = static_cast<const btCylinderShape*>(body0->getCollisionShape());
  const auto* cylinder1 = static_cast<const btCylinderShape*>(body1->getCollisionShape());
  const btTransform& transform0 = body0->getWorldTransform();
  const btTransform& transform1 = body1->getWorldTransform();
  if (cylinder0->getUpAxis() != 1 || cylinder1->getUpAxis() != 1 || !IsUpright(transform0) ||
      !IsUpright(transform1)) {
    return false;
  }
  const btVector3 half0 = cylinder0->getHalfExtentsWithMargin();
  const btVector3 half1 = cylinder1->getHalfExtentsWithMargin();
  const Overlap overlap =
      VerticalOverlap(transform0.getOrigin().y(), half0.y(), transform1.getOrigin().y(), half1.y());
  const btVector3 offset = transform0.getOrigin() - transform1.getOrigin();
  const btVector3 across(offset.x(), 0, offset.z());
  const btScalar distance = across.length();
  if (!overlap.sideBySide || distance <= SIMD_EPSILON) {
    return false;
  }
  const btScalar depth = distance - (half0.x() + half1.x());
  if (depth < manifold_->getContactBreakingThreshold()) {
    const btVector3 normalOn1 = across / distance;
    btVector3 pointOn1 = transform1.getOrigin() + normalOn1 * half1.x();
    pointOn1.setY(btScalar(0.5) * (overlap.bottom + overlap.top));
    result->addContactPoint(normalOn1, pointOn1, depth);
  }
  return true;
}

bool UprightPieceAlgorithm::CylinderBox(const btCollisionObjectWrapper* cylinderWrap,
                                        const btCollisionObjectWrapper* boxWrap, bool boxIsBody1,
                                        btManifoldResult* result) {
  const auto* cylinder = static_cast<const btCylinderShape*>(cylinderWrap->getCollisionShape());
  const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
  const btTransform& cylinderTransform = cylinderWrap->getWorldTransform();
  const btTransform& boxTransform = boxWrap->getWorldTransform();
  if (cylinder->getUpAxis() != 1 || !IsUpright(cylinderTransform) || !IsUpright(boxTransform)) {
    return false;
  }
  const btVector3 cylinderHalf = cylinder->getHalfExtentsWithMargin();
  const btVector3 boxHalf = box->getHalfExtentsWithMargin();
  const btScalar radius = cylinderHalf.x();
  // The cylinder's centre in the box's frame; the box is upright, so its y is the world's.
  const btVector3 centre = boxTransform.invXform(cylinderTransform.getOrigin());
  const Overlap overlap = VerticalOverlap(centre.y(), cylinderHalf.y(), 0, boxHalf.y());
  if (!overlap.sideBySide) {
    return false;
  }
  // Circle against rectangle in the horizontal plane of the box.
  const btScalar nearestX = btClamped(centre.x(), -boxHalf.x(), boxHalf.x());
  const btScalar nearestZ = btClamped(centre.z(), -boxHalf.z(), boxHalf.z());
  btVector3 normal;  // from the box toward the cylinder, box frame
  btVector3 onBox;   // point on the box's side, box frame
  btScalar depth = 0;
  const btScalar middle = btScalar(0.5) * (overlap.bottom + overlap.top);
  const btVector3 outside(centre.x() - nearestX, 0, centre.z() - nearestZ);
  if (outside.length2() > SIMD_EPSILON * SIMD_EPSILON) {
    const btScalar distance = outside.length();
    normal = outside / distance;
    onBox = btVector3(nearestX, middle, nearestZ);
    depth = distance - radius;
  } else {
    // The centre is inside the box's outline: push out through the nearest side.
    const btScalar insideX = boxHalf.x() - btFabs(centre.x());
    const btScalar insideZ = boxHalf.z() - btFabs(centre.z());
    if (insideX < insideZ) {
      const btScalar side = centre.x() < 0 ? btScalar(-1) : btScalar(1);
      normal = btVector3(side, 0, 0);
      onBox = btVector3(side * boxHalf.x(), middle, centre.z());
      depth = -(insideX + radius);
    } else {
      const btScalar side = centre.z() < 0 ? btScalar(-1) : btScalar(1);
      normal = btVector3(0, 0, side);
      onBox = btVector3(centre.x(), middle, side * boxHalf.z());
      depth = -(insideZ + radius);
    }
  }
  if (depth < manifold_->getContactBreakingThreshold()) {
    const btVector3 worldNormal = boxTransform.getBasis() * normal;
    if (boxIsBody1) {
      result->addContactPoint(worldNormal, boxTransform * onBox, depth);
    } else {
      btVector3 onCylinder = cylinderTransform.getOrigin() - worldNormal * radius;
      onCylinder.setY(boxTransform(btVector3(0, middle, 0)).y());
      result->addContactPoint(-worldNormal, onCylinder, depth);
    }
  }
  return true;
}

bool UprightPieceAlgorithm::CylinderTriangle(const btCollisionObjectWrapper* cylinderWrap,
                                             const btCollisionObjectWrapper* triangleWrap,
                                             bool triangleIsBody1, btManifoldResult* result) {
  const auto* cylinder = static_cast<const btCylinderShape*>(cylinderWrap->getCollisionShape());
  const auto* triangle = static_cast<const btTriangleShape*>(triangleWrap->getCollisionShape());
  const btTransform& cylinderTransform = cylinderWrap->getWorldTransform();
  const btTransform& meshTransform = triangleWrap->getWorldTransform();
  if (cylinder->getUpAxis() != 1 || !IsUpright(cylinderTransform)) {
    return false;
  }
  const btVector3 corner0 = meshTransform * triangle->m_vertices1[0];
  const btVector3 corner1 = meshTransform * triangle->m_vertices1[1];
  const btVector3 corner2 = meshTransform * triangle->m_vertices1[2];
  btVector3 normal = (corner1 - corner0).cross(corner2 - corner0);
  if (normal.length2() <= SIMD_EPSILON) {
    return true;  // a degenerate triangle holds nothing up
  }
  normal.normalize();
  if (normal.y() < 0) {
    normal = -normal;  // pieces lie on the upper side
  }
  if (normal.y() < kUprightCosine) {
    return false;
  }
  const btVector3 half = cylinder->getHalfExtentsWithMargin();
  // Signed area test in the horizontal plane: a point is over the triangle when it is on the same
  // side of all three edges (points on a shared edge count for both triangles; the manifold keeps
  // one of them).
  const auto edge = [](const btVector3& a, const btVector3& b, const btVector3& p) {
    return (b.x() - a.x()) * (p.z() - a.z()) - (b.z() - a.z()) * (p.x() - a.x());
  };
  const btScalar orientation = edge(corner0, corner1, corner2) > 0 ? btScalar(1) : btScalar(-1);
  constexpr btScalar kOnEdge = btScalar(-1e-7);
  const BottomRim rim(half);
  // A piece hanging over an open edge of the mesh (a pocket's rim) rests partly on nothing: the
  // general method finds its contact with the edge, and the piece tips when its centre is over the
  // hole. Four rim points would hold it up on the edge.
  const auto* mesh = triangleWrap->getCollisionObject()->getCollisionShape();
  const auto* openEdges = static_cast<const OpenEdges*>(mesh->getUserPointer());
  if (openEdges != nullptr && openEdges->Reaches(meshTransform.invXform(cylinderTransform.getOrigin()),
                                                 half.x(), kOpenEdgeTolerance)) {
    return false;
  }
  // A piece sunk this deep below a face has dropped into a pocket and is under the board's edge:
  // that is an edge contact for the general method, not a piece standing on the face.
  for (const btVector3& local : rim.points) {
    if ((cylinderTransform * local - corner0).dot(normal) < -kDeepestStand) {
      return false;
    }
  }
  for (const btVector3& local : rim.points) {
    const btVector3 point = cylinderTransform * local;
    if (orientation * edge(corner0, corner1, point) < kOnEdge ||
        orientation * edge(corner1, corner2, point) < kOnEdge ||
        orientation * edge(corner2, corner0, point) < kOnEdge) {
      continue;
    }
    const btScalar depth = (point - corner0).dot(normal);
    if (depth >= manifold_->getContactBreakingThreshold()) {
      continue;
    }
    if (triangleIsBody1) {
      result->addContactPoint(normal, point - normal * depth, depth);
    } else {
      result->addContactPoint(-normal, point, depth);
    }
  }
  return true;
}

btScalar UprightPieceAlgorithm::calculateTimeOfImpact(btCollisionObject*, btCollisionObject*,
                                                      const btDispatcherInfo&, btManifoldResult*) {
  return 1;
}

void UprightPieceAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (ownManifold_) {
    manifolds.push_back(manifold_);
  }
}

btCollisionAlgorithm* UprightPieceAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  // Bullet's pool of pair algorithms has blocks at least the size of its convex pair algorithm.
  static_assert(sizeof(UprightPieceAlgorithm) <= sizeof(btConvexConvexAlgorithm),
                "a pair algorithm must fit in a block of Bullet's pool");
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(UprightPieceAlgorithm));
  return new (memory) UprightPieceAlgorithm(info, body0, body1, general, still);
}

}  // namespace platform::physics::internal
