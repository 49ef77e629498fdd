// The world's bodies, colliders, materials and stepping. The queries are in world_queries.cpp.
//
// Sections: handle checks; construction; materials; bodies; colliders; stepping and events.

#include "platform/physics/world.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <type_traits>

#include "platform/physics/internal/bullet_convert.hpp"
#include "platform/physics/internal/shape_factory.hpp"
#include "platform/physics/internal/world_state.hpp"

namespace platform::physics {

using internal::BodyRecord;
using internal::ColliderRecord;
using internal::MaterialRecord;
using internal::ToBt;
using internal::ToGlm;

// ---- Handle checks --------------------------------------------------------------------------------
// A stale or null handle is a programmer's mistake: assert in debug builds, and in release builds
// the caller gets null and does nothing.

namespace {

// Looks the handle up and returns null when it no longer names a body. With `NDEBUG` the assertion
// compiles away, so the null return is a real path and callers must test the result before using
// it.
BodyRecord* LiveBody(const internal::WorldState& state, BodyId id) {
  BodyRecord* body = state.Body(id);
  assert(body != nullptr && "physics: stale or null body handle");
  return body;
}

// Adds to `LiveBody` the demand that the body can move. `CreateBody` makes `rigid` for dynamic
// bodies only, so its presence is the test. A static body is a misuse that gets a warning, not an
// assertion, and the caller sees the same null as for a stale handle. `operation` is the start of
// the logged sentence.
BodyRecord* LiveDynamicBody(const internal::WorldState& state, BodyId id, const char* operation) {
  BodyRecord* body = LiveBody(state, id);
  if (body != nullptr && !body->rigid) {
    spdlog::warn("physics: {} on a static body does nothing; make the body dynamic to move it", operation);
    return nullptr;
  }
  return body;
}

ColliderRecord* LiveCollider(const internal::WorldState& state, ColliderId id) {
  ColliderRecord* collider = state.Collider(id);
  assert(collider != nullptr && "physics: stale or null collider handle");
  return collider;
}

MaterialRecord* LiveMaterial(const internal::WorldState& state, MaterialId id) {
  MaterialRecord* material = state.materials.Get(id);
  assert(material != nullptr && "physics: stale or null material handle");
  return material;
}

// Compares exactly, with no tolerance. A rotation of (-1, 0, 0, 0) turns nothing either, but does
// not count as the identity here.
bool IsIdentity(const Pose& pose) {
  return pose.position == glm::vec3(0.0f) && pose.rotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// A rotation that cannot be normalised is refused for the identity.
glm::quat UsableRotation(const glm::quat& rotation) {
  const float length2 = glm::dot(rotation, rotation);
  // The limit is on the squared length, so 1e-12 refuses quaternions shorter than about 1e-6. Very
  // large components are refused too: 1e20 squared overflows a float to infinity. A usable but
  // unnormalised value such as (2, 0, 0, 0) has squared length 4 and becomes (1, 0, 0, 0).
  if (!std::isfinite(length2) || length2 < 1e-12f) {
    spdlog::error("physics: a pose needs a non-zero, finite rotation quaternion; using no rotation");
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  return glm::normalize(rotation);
}

float NonNegative(float value, const char* what) {
  // Written as a negated comparison so that NaN, for which every ordered comparison is false, is
  // replaced by 0 as well. `value < 0` would let it through.
  if (!(value >= 0.0f)) {
    spdlog::warn("physics: {} must be zero or more (got {}); using 0", what, value);
    return 0.0f;
  }
  return value;
}

float UnitInterval(float value, const char* what) {
  if (!(value >= 0.0f && value <= 1.0f)) {
    // NaN needs its own case because `std::clamp` would hand it back unchanged. Otherwise the
    // nearest end is taken: 1.3 becomes 1 and -0.2 becomes 0.
    const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    spdlog::warn("physics: {} must lie in [0, 1] (got {}); using {}", what, value, clamped);
    return clamped;
  }
  return value;
}

MaterialDef CheckedMaterial(const MaterialDef& def) {
  MaterialDef checked = def;
  checked.friction = NonNegative(def.friction, "friction");
  checked.restitution = UnitInterval(def.restitution, "restitution");
  return checked;
}

}  // namespace

// ---- Construction ---------------------------------------------------------------------------------

World::World(const WorldDef& def) {
  // The caller's definition is corrected in a copy before the state is built from it, so a bad
  // count is logged and replaced, not fatal. `defaults` supplies the replacements, which keeps
  // them in step with `WorldDef`.
  WorldDef checked = def;
  const WorldDef defaults;
  // `Step` divides the fixed step by this count, so it must never be zero.
  if (checked.subSteps < 1) {
    spdlog::error("physics: a world needs at least 1 sub-step per step (got {}); using {}", checked.subSteps,
                  defaults.subSteps);
    checked.subSteps = defaults.subSteps;
  }
  if (checked.solverIterations < 1) {
    spdlog::error("physics: a world needs at least 1 solver iteration (got {}); using {}",
                  checked.solverIterations, defaults.solverIterations);
    checked.solverIterations = defaults.solverIterations;
  }
  checked.defaultMaterial = CheckedMaterial(def.defaultMaterial);
  state_ = std::make_unique<internal::WorldState>(checked);
}

// Defaulted here and not in the header, where `WorldState` is only declared: `std::unique_ptr`
// needs the complete type to destroy it. A moved-from world has no state left, so it may only be
// destroyed or assigned to.
World::~World() = default;
World::World(World&&) noexcept = default;
World& World::operator=(World&&) noexcept = default;

// ---- Materials ------------------------------------------------------------------------------------

MaterialId World::CreateMaterial(const MaterialDef& def) {
  return state_->materials.Add(std::make_unique<MaterialRecord>(MaterialRecord{CheckedMaterial(def)}));
}

void World::DestroyMaterial(MaterialId material) {
  // The default material must outlive the others, because colliders fall back to it when their own
  // material is gone.
  if (material == state_->defaultMaterial) {
    spdlog::warn("physics: the default material cannot be destroyed; change its values instead");
    return;
  }
  // Colliders that use the material are not visited. They keep the stale handle, and `GetMaterial`
  // resolves it to the default when asked.
  if (LiveMaterial(*state_, material) != nullptr) {
    state_->materials.Remove(material);
    // Pair entries hold handles of both materials, so those naming the destroyed one are dropped
    // here. This is also why clearing or reading a pair needs no check for live handles.
    std::erase_if(state_->pairFrictions, [material](const internal::PairFriction& pair) {
      return pair.first == material || pair.second == material;
    });
  }
}

MaterialId World::DefaultMaterial() const {
  return state_->defaultMaterial;
}

void World::SetFriction(MaterialId material, float friction) {
  if (MaterialRecord* record = LiveMaterial(*state_, material)) {
    record->def.friction = NonNegative(friction, "friction");
  }
}

float World::GetFriction(MaterialId material) const {
  const MaterialRecord* record = LiveMaterial(*state_, material);
  return record != nullptr ? record->def.friction : 0.0f;
}

void World::SetRestitution(MaterialId material, float restitution) {
  if (MaterialRecord* record = LiveMaterial(*state_, material)) {
    record->def.restitution = UnitInterval(restitution, "restitution");
  }
}

float World::GetRestitution(MaterialId material) const {
  const MaterialRecord* record = LiveMaterial(*state_, material);
  return record != nullptr ? record->def.restitution : 0.0f;
}

void World::SetPairFriction(MaterialId a, MaterialId b, float friction) {
  // Both handles must be live before anything is stored, so no pair can be entered for a material
  // that is already gone.
  if (LiveMaterial(*state_, a) == nullptr || LiveMaterial(*state_, b) == nullptr) {
    return;
  }
  const float value = NonNegative(friction, "friction");
  // An existing entry is changed in place, so setting the same pair twice leaves one entry with
  // the later value.
  if (internal::PairFriction* pair = state_->FindPairFriction(a, b)) {
    pair->friction = value;
    return;
  }
  // Pairs are stored with the smaller handle first, compared by index and then generation.
  // Materials with indices 5 and 2 are stored as (2, 5) whichever way round they were passed. The
  // same material twice gives a pair of equal handles.
  const auto [first, second] = std::minmax(a, b);
  state_->pairFrictions.push_back({first, second, value});
}

void World::ClearPairFriction(MaterialId a, MaterialId b) {
  if (internal::PairFriction* pair = state_->FindPairFriction(a, b)) {
    // `FindPairFriction` returns a pointer into the vector, and its distance from `data()` is the
    // index to erase. A pair that was never set is silently ignored.
    state_->pairFrictions.erase(state_->pairFrictions.begin() + (pair - state_->pairFrictions.data()));
  }
}

// The optional tells a pair that has no friction of its own from one whose friction was set to 0.
std::optional<float> World::GetPairFriction(MaterialId a, MaterialId b) const {
  const internal::PairFriction* pair = state_->FindPairFriction(a, b);
  return pair != nullptr ? std::optional<float>(pair->friction) : std::nullopt;
}

// ---- Bodies ---------------------------------------------------------------------------------------

BodyId World::CreateBody(const BodyDef& def) {
  // Raising the change count makes work prepared by `BodySweeps` out of date. The methods that
  // raise it do so before checking the handle, so a refused call costs at most a needless new
  // preparation.
  ++state_->changes;
  auto record = std::make_unique<BodyRecord>();
  record->type = def.type;
  record->mass = def.mass;
  // The negated test catches NaN along with zero and negative masses, and `isfinite` catches
  // infinity. Static bodies are not checked, since `GetMass` reads 0 for them whatever was given.
  if (def.type == BodyType::kDynamic && !(def.mass > 0.0f && std::isfinite(def.mass))) {
    spdlog::error("physics: a dynamic body needs a positive mass (got {}); using 1", def.mass);
    record->mass = 1.0f;
  }
  record->constraints = def.constraints;
  record->gravity = def.gravity;
  record->enabled = def.enabled;
  record->linearRate = NonNegative(def.linearDamping, "linear damping");
  record->angularRate = NonNegative(def.angularDamping, "angular damping");
  record->userData = def.userData;
  const Pose pose{def.pose.position, UsableRotation(def.pose.rotation)};
  // The plain pointer is taken before ownership moves into `bodies`. It stays good afterwards
  // because the record lives on the heap and only its owner changes.
  BodyRecord* body = record.get();
  const BodyId id = state_->bodies.Add(std::move(record));

  // A static body has no Bullet body of its own, only a pose. Each of its colliders gets a
  // collision object in `CreateCollider`, so there is nothing to add to the world yet.
  if (def.type == BodyType::kStatic) {
    body->staticPose = ToBt(pose);
    return id;
  }
  // A dynamic body starts with an empty shape; its colliders make the real one.
  body->compound = std::make_unique<btCompoundShape>(false, 0);
  btRigidBody::btRigidBodyConstructionInfo info(body->mass, nullptr, body->compound.get());
  body->rigid = std::make_unique<btRigidBody>(info);
  body->rigid->setWorldTransform(ToBt(pose));
  body->rigid->setInterpolationWorldTransform(body->rigid->getWorldTransform());
  // The tag leads from a Bullet object back to the handle. The rigid body may stand for several
  // colliders at once, so it carries -1 where a collider's own object carries the collider's
  // index.
  state_->TagObject(*body->rigid, id, -1);
  state_->ApplyDynamics(*body);
  // A frozen body skips the starting velocities, so it reads zero from the beginning and no
  // warning is logged for them.
  if (body->constraints != Constraints::kFrozen) {
    body->rigid->setLinearVelocity(ToBt(def.linearVelocity));
    // Goes through the public setter so that an upright body loses its turn about x and z here
    // too. This works because the body already has its handle and its `rigid`.
    SetAngularVelocity(id, def.angularVelocity);
  }
  state_->SyncMembership(id);
  return id;
}

void World::DestroyBody(BodyId body) {
  ++state_->changes;
  ++state_->membership;
  BodyRecord* record = LiveBody(*state_, body);
  if (record == nullptr) {
    return;
  }
  // Disabling first and then syncing takes the body's objects out of the Bullet world while they
  // still exist. Freeing the records before that would leave the world holding dangling pointers.
  record->enabled = false;
  state_->SyncMembership(body);
  // The loop removes collider records from the world's store but leaves the body's own list alone,
  // so iterating over it is sound. The body goes last because its record owns that list.
  for (ColliderId collider : record->colliders) {
    state_->colliders.Remove(collider);
  }
  state_->bodies.Remove(body);
}

bool World::IsValid(BodyId body) const {
  return state_->Body(body) != nullptr;
}

BodyType World::GetType(BodyId body) const {
  const BodyRecord* record = LiveBody(*state_, body);
  return record != nullptr ? record->type : BodyType::kStatic;
}

// Moves either kind of body: a dynamic one through its Bullet body, a static one through its
// stored pose. The colliders' own objects are then brought along, since they do not follow by
// themselves.
void World::SetPose(BodyId body, const Pose& pose) {
  ++state_->changes;
  BodyRecord* record = LiveBody(*state_, body);
  if (record == nullptr) {
    return;
  }
  const btTransform transform = ToBt(Pose{pose.position, UsableRotation(pose.rotation)});
  if (record->rigid) {
    record->rigid->setWorldTransform(transform);
    // Bullet keeps a second transform for interpolation. Both are set so that nothing still reads
    // the old place.
    record->rigid->setInterpolationWorldTransform(transform);
    record->rigid->activate(true);
    record->rest = {};
    // Bullet can refresh the bounds only of an object that is in its world. Without the refresh,
    // queries would look for the body where it stood before. A disabled body skips this.
    if (record->rigidInWorld) {
      state_->world->updateSingleAabb(record->rigid.get());
    }
  } else {
    record->staticPose = transform;
  }
  state_->SyncColliderObjects(*record);
}

Pose World::GetPose(BodyId body) const {
  const BodyRecord* record = LiveBody(*state_, body);
  if (record == nullptr) {
    return {};
  }
  Pose pose = internal::ToPose(state_->BodyTransform(*record));
  // Bullet stores the rotation as a matrix, and converting back can leave the quaternion slightly
  // off unit length.
  pose.rotation = glm::normalize(pose.rotation);
  return pose;
}

void World::SetLinearVelocity(BodyId body, glm::vec3 velocity) {
  ++state_->changes;
  BodyRecord* record = LiveDynamicBody(*state_, body, "setting a velocity");
  if (record == nullptr) {
    return;
  }
  if (record->constraints == Constraints::kFrozen) {
    // Setting zero on a frozen body is already true, so it passes without a warning. Callers may
    // stop a body without asking about its constraints first.
    if (velocity != glm::vec3(0.0f)) {
      spdlog::warn("physics: a frozen body cannot move; free it before giving it a velocity");
    }
    return;
  }
  record->rigid->setLinearVelocity(ToBt(velocity));
  record->rigid->activate(true);
  record->rest = {};
}

glm::vec3 World::GetLinearVelocity(BodyId body) const {
  const BodyRecord* record = LiveBody(*state_, body);
  return record != nullptr && record->rigid ? ToGlm(record->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

void World::SetAngularVelocity(BodyId body, glm::vec3 velocity) {
  ++state_->changes;
  BodyRecord* record = LiveDynamicBody(*state_, body, "setting a turn rate");
  if (record == nullptr) {
    return;
  }
  if (record->constraints == Constraints::kFrozen) {
    if (velocity != glm::vec3(0.0f)) {
      spdlog::warn("physics: a frozen body cannot turn; free it before giving it a turn rate");
    }
    return;
  }
  // An upright body keeps only its turn about y: (1, 2, 3) becomes (0, 2, 0). The linear velocity
  // needs no such filter, as sliding is free.
  if (record->constraints == Constraints::kUpright) {
    velocity = glm::vec3(0.0f, velocity.y, 0.0f);
  }
  record->rigid->setAngularVelocity(ToBt(velocity));
  record->rigid->activate(true);
  record->rest = {};
}

glm::vec3 World::GetAngularVelocity(BodyId body) const {
  const BodyRecord* record = LiveBody(*state_, body);
  return record != nullptr && record->rigid ? ToGlm(record->rigid->getAngularVelocity()) : glm::vec3(0.0f);
}

void World::SetMass(BodyId body, float mass) {
  ++state_->changes;
  BodyRecord* record = LiveDynamicBody(*state_, body, "setting a mass");
  if (record == nullptr) {
    return;
  }
  // A bad mass leaves the old one in place, unlike in `CreateBody`, where there is no earlier
  // value to keep and 1 is used.
  if (!(mass > 0.0f && std::isfinite(mass))) {
    spdlog::warn("physics: a body's mass must be positive (got {}); the mass stays {}", mass, record->mass);
    return;
  }
  record->mass = mass;
  state_->ApplyDynamics(*record);
}

// Returns the mass that was set, also while the body is frozen. A static body reads 0, which here
// means that it has no mass to speak of, not that it is light.
float World::GetMass(BodyId body) const {
  const BodyRecord* record = LiveBody(*state_, body);
  return record != nullptr && record->rigid ? record->mass : 0.0f;
}

void World::SetGravityEnabled(BodyId body, bool enabled) {
  ++state_->changes;
  BodyRecord* record = LiveDynamicBody(*state_, body, "switching gravity");
  if (record == nullptr) {
    return;
  }
  record->gravity = enabled;
  state_->ApplyDynamics(*record);
  // Bullet does not integrate a sleeping body, so without waking it a piece asleep in mid-air
  // would keep hanging there after gravity is switched on.
  record->rigid->activate(true);
  record->rest = {};
}

bool World::IsGravityEnabled(BodyId body) const {
  const BodyRecord* record = LiveBody(*state_, body);
  return record != nullptr && record->rigid && record->gravity;
}

void World::SetConstraints(BodyId body, Constraints constraints) {
  ++state_->changes;
  BodyRecord* record = LiveDynamicBody(*state_, body, "setting constraints");
  if (record == nullptr) {
    return;
  }
  record->constraints = constraints;
  state_->ApplyDynamics(*record);
  // Wakes the body because the new locks can change what holds it up: one that was frozen in the
  // air must start to fall once freed.
  record->rigid->activate(true);
  record->rest = {};
}

Constraints World::GetConstraints(BodyId body) const {
  const BodyRecord* record = LiveBody(*state_, body);
  return record != nullptr ? record->constraints : Constraints::kFree;
}

void World::AddForce(BodyId body, glm::vec3 force) {
  ++state_->changes;
  BodyRecord* record = LiveDynamicBody(*state_, body, "adding a force");
  // A force on a frozen body is dropped, not saved, so freeing the body before the next step does
  // not release it.
  if (record == nullptr || record->constraints == Constraints::kFrozen) {
    return;
  }
  // Forces are only gathered here, and `Step` clears them. Adding (10, 0, 0) and then (0, 0, 5)
  // before a step makes that step act with (10, 0, 5).
  record->pendingForce += force;
  record->rigid->activate(true);
  record->rest = {};
}

void World::SetDamping(BodyId body, float linearRate, float angularRate) {
  ++state_->changes;
  BodyRecord* record = LiveDynamicBody(*state_, body, "setting damping");
  if (record == nullptr) {
    return;
  }
  record->linearRate = NonNegative(linearRate, "linear damping");
  record->angularRate = NonNegative(angularRate, "angular damping");
  state_->ApplyDynamics(*record);
}

void World::SetEnabled(BodyId body, bool enabled) {
  ++state_->changes;
  BodyRecord* record = LiveBody(*state_, body);
  // Asking for the state the body already has ends here, so the objects are not taken out of the
  // world and put back for nothing.
  if (record == nullptr || record->enabled == enabled) {
    return;
  }
  record->enabled = enabled;
  state_->SyncMembership(body);
}

bool World::IsEnabled(BodyId body) const {
  const BodyRecord* record = LiveBody(*state_, body);
  return record != nullptr && record->enabled;
}

// Asks Bullet for the activation state. Static bodies are never awake, so false does not by itself
// mean that a body has fallen asleep.
bool World::IsAwake(BodyId body) const {
  const BodyRecord* record = LiveBody(*state_, body);
  return record != nullptr && record->rigid && record->rigid->isActive();
}

void World::SetUserData(BodyId body, std::uint64_t userData) {
  if (BodyRecord* record = LiveBody(*state_, body)) {
    record->userData = userData;
  }
}

std::uint64_t World::GetUserData(BodyId body) const {
  const BodyRecord* record = LiveBody(*state_, body);
  return record != nullptr ? record->userData : 0;
}

std::span<const ColliderId> World::GetColliders(BodyId body) const {
  const BodyRecord* record = LiveBody(*state_, body);
  return record != nullptr ? std::span<const ColliderId>(record->colliders) : std::span<const ColliderId>();
}

// ---- Colliders ------------------------------------------------------------------------------------

ColliderId World::CreateCollider(BodyId body, const ColliderDef& def) {
  ++state_->changes;
  BodyRecord* bodyRecord = LiveBody(*state_, body);
  if (bodyRecord == nullptr) {
    return {};
  }
  // Refused because Bullet's triangle mesh is a hollow surface without volume, meant for things
  // that stand still.
  if (bodyRecord->rigid && std::holds_alternative<TriangleMeshShape>(def.shape)) {
    spdlog::error("physics: a triangle mesh collider needs a static body; give a moving body a convex hull");
    return {};
  }
  auto record = std::make_unique<ColliderRecord>();
  // `MakeShape` fills the record with the shape and returns the reason when it cannot. On failure
  // the record is simply dropped.
  if (std::string problem = internal::MakeShape(def.shape, *record); !problem.empty()) {
    spdlog::error("physics: collider not made: {}", problem);
    return {};
  }
  record->body = body;
  const Pose local{def.localPose.position, UsableRotation(def.localPose.rotation)};
  record->local = ToBt(local);
  record->localIsIdentity = IsIdentity(local);
  // A null handle is a normal way to ask for the default material. A stale one is a mistake: it
  // asserts in debug builds, and in release builds the collider is given the default.
  record->material = def.material.IsNull() ? state_->defaultMaterial : def.material;
  if (LiveMaterial(*state_, record->material) == nullptr) {
    record->material = state_->defaultMaterial;
  }
  record->isTrigger = def.isTrigger;
  record->enabled = def.enabled;
  record->userData = def.userData;
  ColliderRecord* collider = record.get();
  const ColliderId id = state_->colliders.Add(std::move(record));
  bodyRecord->colliders.push_back(id);

  if (!bodyRecord->rigid || collider->isTrigger) {
    // Static colliders and triggers are objects of their own.
    collider->object = std::make_unique<btCollisionObject>();
    collider->object->setCollisionShape(collider->shape.get());
    int flags = collider->object->getCollisionFlags();
    // A trigger on a dynamic body cannot be part of the compound, which collides as a solid. It is
    // a kinematic object that is carried along, kept from ever sleeping, and told to ignore the
    // body it belongs to, which it would otherwise overlap all the time.
    if (bodyRecord->rigid) {
      ++bodyRecord->ownObjects;
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      collider->object->setActivationState(DISABLE_DEACTIVATION);
      collider->object->setIgnoreCollisionCheck(bodyRecord->rigid.get(), true);
    } else {
      flags |= btCollisionObject::CF_STATIC_OBJECT;
      // As Bullet does for static rigid bodies: a sleeping piece on a static collider is then
      // left alone until something wakes it.
      collider->object->setActivationState(ISLAND_SLEEPING);
    }
    if (collider->isTrigger) {
      // Bullet still finds the overlaps of such an object, which trigger entries need, but does
      // not push anything away from it.
      flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    collider->object->setCollisionFlags(flags);
    state_->TagObject(*collider->object, body, static_cast<int>(id.index));
    state_->SyncMembership(body);
  } else {
    // A solid collider on a dynamic body gets no object. The body's compound is made anew to
    // include it.
    state_->RebuildDynamicShape(body);
  }
  return id;
}

void World::DestroyCollider(ColliderId collider) {
  ++state_->changes;
  ++state_->membership;
  ColliderRecord* record = LiveCollider(*state_, collider);
  if (record == nullptr) {
    return;
  }
  BodyRecord* body = state_->Body(record->body);
  // The object must leave the Bullet world before its record is freed at the end, since the world
  // keeps only a plain pointer to it.
  if (record->objectInWorld) {
    state_->world->removeCollisionObject(record->object.get());
    record->objectInWorld = false;
  }
  if (body != nullptr) {
    // The handle leaves the body's list before the compound is rebuilt, and the record is freed
    // after it. Bullet's compound holds plain pointers to its child shapes, so the shape has to
    // outlive the old compound. The handle is passed by value, so it may come straight from
    // `GetColliders`.
    std::erase(body->colliders, collider);
    // `ownObjects` counts just the trigger objects of a dynamic body, matching the increment in
    // `CreateCollider`. Static bodies do not use the count.
    if (body->rigid && record->object) {
      --body->ownObjects;
    }
    if (body->rigid && !record->isTrigger) {
      state_->RebuildDynamicShape(record->body);
    }
  }
  state_->colliders.Remove(collider);
}

bool World::IsValid(ColliderId collider) const {
  return state_->Collider(collider) != nullptr;
}

BodyId World::GetBody(ColliderId collider) const {
  const ColliderRecord* record = LiveCollider(*state_, collider);
  return record != nullptr ? record->body : BodyId{};
}

void World::SetColliderEnabled(ColliderId collider, bool enabled) {
  ++state_->changes;
  ColliderRecord* record = LiveCollider(*state_, collider);
  if (record == nullptr || record->enabled == enabled) {
    return;
  }
  record->enabled = enabled;
  const BodyRecord* body = state_->Body(record->body);
  // A solid collider of a dynamic body has no object to take out of the world, so the compound is
  // rebuilt instead. Triggers and static colliders are added or removed as objects.
  if (body != nullptr && body->rigid && !record->isTrigger) {
    state_->RebuildDynamicShape(record->body);
  } else {
    state_->SyncMembership(record->body);
  }
}

bool World::IsColliderEnabled(ColliderId collider) const {
  const ColliderRecord* record = LiveCollider(*state_, collider);
  return record != nullptr && record->enabled;
}

bool World::IsTrigger(ColliderId collider) const {
  const ColliderRecord* record = LiveCollider(*state_, collider);
  return record != nullptr && record->isTrigger;
}

// Worked out from the shape and the body's transform, not read from Bullet's stored bounds, which
// exist only for objects in the world.
Aabb World::GetBounds(ColliderId collider) const {
  const ColliderRecord* record = LiveCollider(*state_, collider);
  const BodyRecord* body = record != nullptr ? state_->Body(record->body) : nullptr;
  if (body == nullptr) {
    return {};
  }
  return internal::ShapeBounds(*record, state_->ColliderTransform(*body, *record));
}

void World::SetMaterial(ColliderId collider, MaterialId material) {
  ColliderRecord* record = LiveCollider(*state_, collider);
  if (record == nullptr) {
    return;
  }
  // Passing the null handle puts the collider back on the default material.
  const MaterialId wanted = material.IsNull() ? state_->defaultMaterial : material;
  record->material = LiveMaterial(*state_, wanted) != nullptr ? wanted : state_->defaultMaterial;
}

MaterialId World::GetMaterial(ColliderId collider) const {
  const ColliderRecord* record = LiveCollider(*state_, collider);
  if (record == nullptr) {
    return {};
  }
  // A destroyed material reads as the default one, which is what the collider now uses.
  return state_->materials.Get(record->material) != nullptr ? record->material : state_->defaultMaterial;
}

void World::SetUserData(ColliderId collider, std::uint64_t userData) {
  if (ColliderRecord* record = LiveCollider(*state_, collider)) {
    record->userData = userData;
  }
}

std::uint64_t World::GetUserData(ColliderId collider) const {
  const ColliderRecord* record = LiveCollider(*state_, collider);
  return record != nullptr ? record->userData : 0;
}

// ---- Stepping and events --------------------------------------------------------------------------

void World::Step() {
  ++state_->changes;
  state_->tracker.BeginStep();
  // With 4 sub-steps each lasts 0.02 / 4 = 0.005 s. The constructor has made sure the count is at
  // least 1.
  const btScalar subStep = kFixedStep / static_cast<btScalar>(state_->def.subSteps);
  for (int i = 0; i < state_->def.subSteps; ++i) {
    state_->SubStep(subStep);
  }
  // Cleared only after the last sub-step, so each of them sees the same force. With 4 sub-steps a
  // force of 50 gives 4 x 50 x 0.005 = 1, the same as 50 x 0.02. Bodies that are disabled lose
  // their waiting force as well.
  state_->bodies.ForEach([](BodyId, BodyRecord& body) { body.pendingForce = glm::vec3(0.0f); });
  state_->tracker.EndStep();
  ++state_->stepCount;
}

std::uint64_t World::StepCount() const {
  return state_->stepCount;
}

std::span<const ContactEvent> World::ContactEvents() const {
  // The span looks into the tracker's own list and copies nothing, so a caller that needs an event
  // beyond the next `Step` must copy it.
  return state_->tracker.Contacts();
}

std::span<const TriggerEvent> World::TriggerEvents() const {
  return state_->tracker.Triggers();
}

}  // namespace platform::physics
