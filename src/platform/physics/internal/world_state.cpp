#include "platform/physics/internal/world_state.hpp"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/internal/bullet_convert.hpp"

namespace platform::physics::internal {
namespace {

float CombineValues(float a, Combine modeA, float b, Combine modeB) {
  switch (std::max(modeA, modeB)) {
    case Combine::kAverage:
      return 0.5f * (a + b);
    case Combine::kMinimum:
      return std::min(a, b);
    case Combine::kMultiply:
      return a * b;
    case Combine::kMaximum:
      return std::max(a, b);
  }
  return a * b;
}

// Bullet calls this for every contact point it adds or refreshes (the objects carry the custom
// material flag). It corrects normals at a mesh's internal edges and sets the point's friction
// and restitution from the two colliders' materials.
bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int /*partId0*/,
                    int index0, const btCollisionObjectWrapper* wrap1, int partId1, int index1) {
  // In a contact with a mesh, the mesh is always the manifold's second body. A piece standing
  // level on the mesh touches faces only, with the face's normal already.
  const bool levelSupport =
      IsLevelSupport(wrap0->getCollisionObject(), wrap1->getCollisionObject(), point.m_normalWorldOnB);
  if (!levelSupport && wrap1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
    btAdjustInternalEdgeContacts(point, wrap1, wrap0, partId1, index1);
  }
  const auto* state = static_cast<const WorldState*>(wrap0->getCollisionObject()->getUserPointer());
  if (state == nullptr) {
    return true;
  }
  const ColliderId collider0 = state->ColliderOf(wrap0->getCollisionObject(), index0);
  const ColliderId collider1 = state->ColliderOf(wrap1->getCollisionObject(), index1);
  if (state->Collider(collider0) == nullptr || state->Collider(collider1) == nullptr) {
    return true;
  }
  const MaterialDef& material0 = state->MaterialOf(collider0);
  const MaterialDef& material1 = state->MaterialOf(collider1);
  point.m_combinedFriction = state->FrictionBetween(collider0, collider1);
  point.m_combinedRestitution = CombineValues(material0.restitution, material0.restitutionCombine,
                                              material1.restitution, material1.restitutionCombine);
  if (levelSupport) {
    point.m_combinedFriction = 0;  // applied by the world through the piece's centre
  }
  return true;
}

void OnSubStepDone(btDynamicsWorld* world, btScalar timeStep) {
  static_cast<WorldState*>(world->getWorldUserInfo())->AfterSubStep(timeStep);
}

// Below these a piece lying on the board whose sliding friction has stopped it is at rest
// (units/s and rad/s).
constexpr btScalar kRestSpeed = 0.01f;
constexpr btScalar kRestTurnRate = 0.05f;

// A body that stays within these of one pose (units and radians) for kRockTime seconds is rocking
// in place, not moving: going anywhere at the rest speed (0.01 units/s) or turning at the sleeping
// turn rate (0.1 rad/s) takes it out of reach within that time.
constexpr btScalar kRockReach = 0.005f;
constexpr btScalar kRockTurn = 0.05f;
const btScalar kRockTurnCosine = std::cos(kRockTurn);
constexpr btScalar kRockTime = 0.5f;

// A piece can also spin or wobble in place for ever while its centre stays put: a striker wedged
// upright in a pocket's hole spun there at 1 to 9 rad/s, tumbling through every orientation, its
// centre within 0.0014 across and 0.015 in height, at 0.03 to 0.9 units/s. The pose watch above
// never holds it (it turns), so a second watch follows the centre alone: a body whose centre stays
// within kWanderReach of one point for kWanderTime is not going anywhere, whatever it turns, and
// is settled the same way. The reach is twice the height such a piece wanders by; anything going
// somewhere at the rest speed (0.01 units/s) leaves it within the time. A piece spinning in place
// on the board is stopped by its spin friction long before (within 0.2 s from 10 rad/s).
constexpr btScalar kWanderReach = 0.03f;
constexpr btScalar kWanderTime = 3.0f;

// Bullet's damping is the share of velocity lost per second; ours is a decay rate.
btScalar DampingShare(float rate) {
  return btScalar(1) - std::exp(-std::max(0.0f, rate));
}

}  // namespace

WorldState::WorldState(const WorldDef& worldDef) : def(worldDef) {
  configuration = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
  const int pairs[5][2] = {{CYLINDER_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE},
                           {CYLINDER_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE},
                           {BOX_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE},
                           {CYLINDER_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE},
                           {TRIANGLE_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE}};
  for (const auto& pair : pairs) {
    uprightPieces.push_back(std::make_unique<UprightPieceAlgorithm::CreateFunc>(
        *configuration->getCollisionAlgorithmCreateFunc(pair[0], pair[1]), stillContacts));
    dispatcher->registerCollisionCreateFunc(pair[0], pair[1], uprightPieces.back().get());
  }
  for (const bool meshSecond : {true, false}) {
    const int first = meshSecond ? CYLINDER_SHAPE_PROXYTYPE : TRIANGLE_MESH_SHAPE_PROXYTYPE;
    const int second = meshSecond ? TRIANGLE_MESH_SHAPE_PROXYTYPE : CYLINDER_SHAPE_PROXYTYPE;
    levelMeshes.push_back(std::make_unique<LevelMeshAlgorithm::CreateFunc>(
        *configuration->getCollisionAlgorithmCreateFunc(first, second), meshSecond));
    dispatcher->registerCollisionCreateFunc(first, second, levelMeshes.back().get());
  }
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<ContinuousWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                            configuration.get());
  world->setGravity(ToBt(def.gravity));
  world->getSolverInfo().m_numIterations = def.solverIterations;
  world->setInternalTickCallback(OnSubStepDone, this, false);
  // Only moving objects get new bounds each sub-step; static ones get them when they are moved.
  world->setForceUpdateAllAabbs(false);
  // Both are process-wide in Bullet; every world sets the same function, and the sleep time of the
  // latest world applies.
  gContactAddedCallback = OnContactAdded;
  gDeactivationTime = def.sleepTime;
  defaultMaterial = materials.Add(std::make_unique<MaterialRecord>(MaterialRecord{def.defaultMaterial}));
}

WorldState::~WorldState() {
  // Bullet's world touches its objects when it goes, so they leave it first.
  bodies.ForEach([this](BodyId, BodyRecord& body) {
    if (body.rigidInWorld) {
      world->removeRigidBody(body.rigid.get());
      body.rigidInWorld = false;
    }
  });
  colliders.ForEach([this](ColliderId, ColliderRecord& collider) {
    if (collider.objectInWorld) {
      world->removeCollisionObject(collider.object.get());
      collider.objectInWorld = false;
    }
  });
}

const MaterialDef& WorldState::MaterialOf(ColliderId id) const {
  return materials.Get(MaterialIdOf(id))->def;
}

MaterialId WorldState::MaterialIdOf(ColliderId id) const {
  const ColliderRecord* collider = colliders.Get(id);
  return collider != nullptr && materials.Get(collider->material) != nullptr ? collider->material
                                                                             : defaultMaterial;
}

float WorldState::FrictionBetween(ColliderId a, ColliderId b) const {
  const MaterialId materialA = MaterialIdOf(a);
  const MaterialId materialB = MaterialIdOf(b);
  if (const PairFriction* pair = FindPairFriction(materialA, materialB)) {
    return pair->friction;
  }
  const MaterialDef& defA = materials.Get(materialA)->def;
  const MaterialDef& defB = materials.Get(materialB)->def;
  return CombineValues(defA.friction, defA.frictionCombine, defB.friction, defB.frictionCombine);
}

const PairFriction* WorldState::FindPairFriction(MaterialId a, MaterialId b) const {
  const auto [first, second] = std::minmax(a, b);
  const auto found = std::find_if(pairFrictions.begin(), pairFrictions.end(), [&](const PairFriction& pair) {
    return pair.first == first && pair.second == second;
  });
  return found != pairFrictions.end() ? &*found : nullptr;
}

ColliderId WorldState::ColliderOf(const btCollisionObject* object, int childIndex) const {
  if (object == nullptr || object->getUserPointer() != this) {
    return {};
  }
  if (object->getUserIndex2() >= 0) {
    return colliders.IdAt(static_cast<std::uint32_t>(object->getUserIndex2()));
  }
  const BodyRecord* body = bodies.AtIndex(static_cast<std::uint32_t>(object->getUserIndex()));
  if (body == nullptr || childIndex < 0 ||
      static_cast<std::size_t>(childIndex) >= body->compoundChildren.size()) {
    return {};
  }
  return body->compoundChildren[static_cast<std::size_t>(childIndex)];
}

BodyId WorldState::BodyOf(const btCollisionObject* object) const {
  if (object == nullptr || object->getUserPointer() != this || object->getUserIndex() < 0) {
    return {};
  }
  return bodies.IdAt(static_cast<std::uint32_t>(object->getUserIndex()));
}

ContactSide WorldState::SideOf(ColliderId id) const {
  ContactSide side;
  side.collider = id;
  if (const ColliderRecord* collider = colliders.Get(id)) {
    side.body = collider->body;
    side.colliderUserData = collider->userData;
    if (const BodyRecord* body = bodies.Get(collider->body)) {
      side.bodyUserData = body->userData;
    }
  }
  return side;
}

bool WorldState::IsInWorld(ColliderId id) const {
  const ColliderRecord* collider = colliders.Get(id);
  const BodyRecord* body = collider != nullptr ? bodies.Get(collider->body) : nullptr;
  return body != nullptr && body->enabled && collider->enabled;
}

const btCollisionObject* WorldState::RestObject(ColliderId id) const {
  const ColliderRecord* collider = colliders.Get(id);
  const BodyRecord* body = collider != nullptr ? bodies.Get(collider->body) : nullptr;
  if (body == nullptr || !body->enabled || !collider->enabled) {
    return nullptr;
  }
  if (collider->object) {
    return collider->objectInWorld ? collider->object.get() : nullptr;
  }
  return body->rigidInWorld ? body->rigid.get() : nullptr;
}

btTransform WorldState::BodyTransform(const BodyRecord& body) const {
  return body.rigid ? body.rigid->getWorldTransform() : body.staticPose;
}

btTransform WorldState::ColliderTransform(const BodyRecord& body, const ColliderRecord& collider) const {
  return collider.localIsIdentity ? BodyTransform(body) : BodyTransform(body) * collider.local;
}

void WorldState::TagObject(btCollisionObject& object, BodyId body, int colliderIndex) {
  object.setUserPointer(this);
  object.setUserIndex(static_cast<int>(body.index));
  object.setUserIndex2(colliderIndex);
  object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
}

void WorldState::SyncMembership(BodyId id) {
  ++membership;
  BodyRecord* body = bodies.Get(id);
  if (body == nullptr) {
    return;
  }
  if (body->rigid) {
    if (body->enabled && !body->rigidInWorld) {
      world->addRigidBody(body->rigid.get(), kGroupDynamic, kGroupAll);
      body->rigidInWorld = true;
      body->rigid->activate(true);
    } else if (!body->enabled && body->rigidInWorld) {
      world->removeRigidBody(body->rigid.get());
      body->rigidInWorld = false;
    }
  }
  for (ColliderId colliderId : body->colliders) {
    ColliderRecord* collider = colliders.Get(colliderId);
    if (collider == nullptr || !collider->object) {
      continue;
    }
    const bool wanted = body->enabled && collider->enabled;
    if (wanted && !collider->objectInWorld) {
      collider->object->setWorldTransform(ColliderTransform(*body, *collider));
      collider->object->setInterpolationWorldTransform(collider->object->getWorldTransform());
      world->addCollisionObject(collider->object.get(), collider->isTrigger ? kGroupTrigger : kGroupStatic,
                                kGroupDynamic);
      collider->objectInWorld = true;
    } else if (!wanted && collider->objectInWorld) {
      world->removeCollisionObject(collider->object.get());
      collider->objectInWorld = false;
    }
  }
}

void WorldState::RebuildDynamicShape(BodyId id) {
  BodyRecord* body = bodies.Get(id);
  if (body == nullptr || !body->rigid) {
    return;
  }
  ++membership;
  if (body->rigidInWorld) {
    world->removeRigidBody(body->rigid.get());
    body->rigidInWorld = false;
  }
  std::vector<ColliderId> solid;
  for (ColliderId colliderId : body->colliders) {
    const ColliderRecord* collider = colliders.Get(colliderId);
    if (collider != nullptr && collider->enabled && !collider->isTrigger) {
      solid.push_back(colliderId);
    }
  }
  body->compoundChildren.clear();
  const ColliderRecord* single = solid.size() == 1 ? colliders.Get(solid.front()) : nullptr;
  if (single != nullptr && single->localIsIdentity) {
    body->rigid->setCollisionShape(single->shape.get());
    body->rigid->setUserIndex2(static_cast<int>(solid.front().index));
  } else {
    body->compound = std::make_unique<btCompoundShape>(false, static_cast<int>(solid.size()));
    for (ColliderId colliderId : solid) {
      const ColliderRecord* collider = colliders.Get(colliderId);
      body->compound->addChildShape(collider->local, collider->shape.get());
      body->compoundChildren.push_back(colliderId);
    }
    body->rigid->setCollisionShape(body->compound.get());
    body->rigid->setUserIndex2(-1);
  }
  ApplyDynamics(*body);
  SyncMembership(id);
}

void WorldState::ApplyDynamics(BodyRecord& body) {
  btRigidBody& rigid = *body.rigid;
  btVector3 inertia(0, 0, 0);
  if (body.compound && rigid.getCollisionShape() == body.compound.get() &&
      body.compound->getNumChildShapes() == 0) {
    // A body with no solid collider meets nothing; any positive inertia will do.
    inertia = btVector3(1, 1, 1) * (0.01f * body.mass);
  } else {
    rigid.getCollisionShape()->calculateLocalInertia(body.mass, inertia);
  }
  // A frozen body gets no mass at all: Bullet's solver would otherwise still count its mass when
  // sizing a contact's impulse, and a piece hitting it would sink in before bouncing off.
  if (body.constraints == Constraints::kFrozen) {
    rigid.setMassProps(0, btVector3(0, 0, 0));
  } else {
    rigid.setMassProps(body.mass, inertia);
  }
  switch (body.constraints) {
    case Constraints::kFree:
      rigid.setLinearFactor(btVector3(1, 1, 1));
      rigid.setAngularFactor(btVector3(1, 1, 1));
      break;
    case Constraints::kFrozen:
      rigid.setLinearFactor(btVector3(0, 0, 0));
      rigid.setAngularFactor(btVector3(0, 0, 0));
      rigid.setLinearVelocity(btVector3(0, 0, 0));
      rigid.setAngularVelocity(btVector3(0, 0, 0));
      rigid.clearForces();
      break;
    case Constraints::kUpright: {
      rigid.setLinearFactor(btVector3(1, 1, 1));
      rigid.setAngularFactor(btVector3(0, 1, 0));
      const btVector3 turn = rigid.getAngularVelocity();
      rigid.setAngularVelocity(btVector3(0, turn.y(), 0));
      break;
    }
  }
  rigid.updateInertiaTensor();
  rigid.setDamping(DampingShare(body.linearRate), DampingShare(body.angularRate));
  if (body.gravity) {
    rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(world->getGravity());
  } else {
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(btVector3(0, 0, 0));
  }
  rigid.setCcdMotionThreshold(def.continuousMotionThreshold);
  rigid.setSleepingThresholds(def.sleepSpeed, def.sleepTurnRate);
}

void WorldState::SyncColliderObjects(const BodyRecord& body) {
  for (ColliderId colliderId : body.colliders) {
    ColliderRecord* collider = colliders.Get(colliderId);
    if (collider == nullptr || !collider->object) {
      continue;
    }
    const btTransform transform = ColliderTransform(body, *collider);
    collider->object->setWorldTransform(transform);
    collider->object->setInterpolationWorldTransform(transform);
    if (collider->objectInWorld) {
      world->updateSingleAabb(collider->object.get());
    }
  }
}

void WorldState::SubStep(btScalar dt) {
  ForEachMovingBody([](BodyRecord& body) {
    if (body.rigidInWorld && body.constraints != Constraints::kFrozen &&
        body.pendingForce != glm::vec3(0.0f)) {
      // Bullet clears forces after every sub-step, so a force that acts over the whole step is
      // given again before each one.
      body.rigid->applyCentralForce(ToBt(body.pendingForce));
      body.rigid->activate(true);
    }
  });
  // Variable-step mode: exactly one internal step of dt, no accumulator.
  world->stepSimulation(dt, 0, dt);
}

void WorldState::ApplySupportFriction() {
  const int manifoldCount = dispatcher->getNumManifolds();
  for (int m = 0; m < manifoldCount; ++m) {
    const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
    if (manifold->getNumContacts() == 0) {
      continue;
    }
    btRigidBody* body = btRigidBody::upcast(const_cast<btCollisionObject*>(manifold->getBody0()));
    const btCollisionObject* surface = manifold->getBody1();
    if (body == nullptr || !body->isActive() || body->getInvMass() <= 0 ||
        !IsLevelSupport(body, surface, manifold->getContactPoint(0).m_normalWorldOnB)) {
      continue;
    }
    btScalar load = 0;  // normal impulse of this sub-step, mass units x units/s
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      load += manifold->getContactPoint(p).getAppliedImpulse();
    }
    if (load <= 0) {
      continue;
    }
    const btScalar friction = FrictionBetween(ColliderOf(body, -1), ColliderOf(surface, -1));
    // Coulomb friction through the centre: the sliding speed drops by friction x load / mass, and
    // a piece slower than that stops.
    const btVector3 velocity = body->getLinearVelocity();
    btVector3 sliding(velocity.x(), 0, velocity.z());
    const btScalar speed = sliding.length();
    const btScalar speedDrop = friction * load * body->getInvMass();
    sliding = speed <= speedDrop ? btVector3(0, 0, 0) : sliding * (1 - speedDrop / speed);
    body->setLinearVelocity(btVector3(sliding.x(), velocity.y(), sliding.z()));
    // A flat disc pressed evenly turns against a friction torque of 2/3 x friction x load x radius.
    const btScalar radius =
        static_cast<const btCylinderShape*>(body->getCollisionShape())->getHalfExtentsWithMargin().x();
    const btVector3 turn = body->getAngularVelocity();
    const btScalar turnDrop =
        btScalar(2.0 / 3.0) * friction * load * radius * body->getInvInertiaDiagLocal().y();
    const btScalar turnY =
        btFabs(turn.y()) <= turnDrop ? btScalar(0) : turn.y() - btFabs(turnDrop) * (turn.y() > 0 ? 1 : -1);
    body->setAngularVelocity(btVector3(turn.x(), turnY, turn.z()));
    // A piece standing on all four rim points that friction has just stopped is at rest: what is
    // left is the solver's hair of vertical jitter, which would keep it from reading still until
    // it falls asleep. A piece on fewer points hangs over an edge and must stay free to tip.
    // Such a piece is also ready to sleep at once rather than after the sleeping time: awake, it
    // would only be stopped again every sub-step for half a second, and that wait was most of a
    // whole board's physics. Its island sleeps once nothing in it moves; a moving piece touching
    // it wakes it, as it wakes any sleeping piece.
    if (manifold->getNumContacts() == 4 && sliding.isZero() && turnY == 0 &&
        btFabs(velocity.y()) < kRestSpeed && btFabs(turn.x()) < kRestTurnRate &&
        btFabs(turn.z()) < kRestTurnRate) {
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      body->setActivationState(WANTS_DEACTIVATION);
    }
  }
}

void WorldState::SettleRockingBodies(btScalar dt) {
  ForEachMovingBody([dt](BodyRecord& body) {
    RestWatch& watch = body.rest;
    if (!body.rigidInWorld || !body.rigid->isActive() || body.rigid->getInvMass() <= 0 ||
        body.pendingForce != glm::vec3(0.0f)) {
      watch = {};
      return;
    }
    const btTransform& transform = body.rigid->getWorldTransform();
    const auto settle = [&body] {
      // Still and ready to sleep: Bullet sends its island to sleep at the start of the next
      // sub-step if nothing awake touches it, and sleeping bodies keep these zero velocities.
      // Touched by a moving body, it is woken and watched afresh.
      body.rigid->setLinearVelocity(btVector3(0, 0, 0));
      body.rigid->setAngularVelocity(btVector3(0, 0, 0));
      body.rigid->setActivationState(WANTS_DEACTIVATION);
    };
    if (!watch.centreWatching ||
        transform.getOrigin().distance2(watch.centreAnchor) > kWanderReach * kWanderReach) {
      watch.centreWatching = true;
      watch.centreAnchor = transform.getOrigin();
      watch.centreTime = 0;
    } else {
      watch.centreTime += dt;
      if (watch.centreTime >= kWanderTime) {
        settle();
        return;
      }
    }
    // The turn between two orientations A and B has cos(angle) = (trace(A^T B) - 1) / 2, and
    // trace(A^T B) is the sum of the products of their matching entries.
    const btMatrix3x3& basis = transform.getBasis();
    const btScalar trace = basis[0].dot(watch.anchorBasis[0]) + basis[1].dot(watch.anchorBasis[1]) +
                           basis[2].dot(watch.anchorBasis[2]);
    if (!watch.watching || transform.getOrigin().distance2(watch.anchor) > kRockReach * kRockReach ||
        btScalar(0.5) * (trace - 1) < kRockTurnCosine) {
      watch.watching = true;
      watch.anchor = transform.getOrigin();
      watch.anchorBasis = basis;
      watch.stillTime = 0;
      return;
    }
    watch.stillTime += dt;
    if (watch.stillTime >= kRockTime) {
      settle();
    }
  });
}

void WorldState::AfterSubStep(btScalar dt) {
  ApplySupportFriction();
  SettleRockingBodies(dt);
  tracker.GatherSubStep(*dispatcher, *this, dt);
  // Triggers carried by dynamic bodies follow them for the next sub-step's detection.
  ForEachMovingBody([this](BodyRecord& body) {
    if (body.ownObjects > 0 && body.rigidInWorld && body.rigid->isActive()) {
      SyncColliderObjects(body);
    }
  });
}

}  // namespace platform::physics::internal
