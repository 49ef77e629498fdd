/*
 * Keeps object transforms and world bodies in agreement, and translates between the world's ids
 * and the scene's components. A fixed step pushes changed object poses into the world, steps it,
 * writes moved bodies back to their objects and then reports contacts and triggers. Queries push
 * poses first as well, so they see objects where game code last put them. Components are found
 * through ids packed into the world's user data, which resolve to null once the component is gone.
 * BodySweeps repeats sweeps of one body over work prepared once.
 */
#include "platform/physics_scene/physics_system.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "platform/core/object.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/rigid_body.hpp"

namespace platform {

namespace {

physics::Pose WorldPose(const Object& object) {
  return {object.GetTransform().Position(), object.GetTransform().Rotation()};
}

// Compares exactly, with no tolerance: lastPose is a copy of an earlier reading, so even the
// smallest move counts as a change.
bool SamePose(const physics::Pose& a, const physics::Pose& b) {
  return a.position == b.position && a.rotation == b.rotation;
}

}  // namespace

PhysicsSystem::PhysicsSystem(Engine& engine, const physics::WorldDef& def) : engine_(engine), world_(def) {}

PhysicsSystem::~PhysicsSystem() = default;

// Generation goes in the high 32 bits and index in the low 32, so index 5 of generation 2 packs to
// 8589934597. The cast comes before the shift so that the high bits have room. UnpackId must
// mirror this layout.
std::uint64_t PhysicsSystem::PackId(Registry::Id id) {
  return (static_cast<std::uint64_t>(id.generation) << 32) | id.index;
}

namespace {

Registry::Id UnpackId(std::uint64_t packed) {
  return {static_cast<uint32_t>(packed & 0xffffffffu), static_cast<uint32_t>(packed >> 32)};
}

}  // namespace

// Zero stands for no component. Other values go through a Ref, so callers must be ready for null
// when the collider has been destroyed since the world stored its id.
Collider* PhysicsSystem::ColliderFromUserData(std::uint64_t userData) const {
  if (userData == 0)
    return nullptr;
  return Ref<Collider>(&engine_.GetRegistry(), UnpackId(userData)).Get();
}

RigidBody* PhysicsSystem::BodyFromUserData(std::uint64_t userData) const {
  if (userData == 0)
    return nullptr;
  return Ref<RigidBody>(&engine_.GetRegistry(), UnpackId(userData)).Get();
}

// Call this once the body exists, since its id is copied. The pose recorded is the object's
// current one, which is also the pose the body was created with, so the first sync has nothing to
// push unless the object moves.
void PhysicsSystem::Track(RigidBody& body) {
  tracked_.push_back({body.SelfRef(), body.BodyId(), WorldPose(body.GetObject())});
}

void PhysicsSystem::Track(Collider& staticCollider) {
  tracked_.push_back(
      {staticCollider.SelfRef(), staticCollider.StaticBodyId(), WorldPose(staticCollider.GetObject())});
}

void PhysicsSystem::SyncTransforms() {
  // The change count is shared by all transforms, so an equal value means no object has moved
  // since the last sync and the whole list can be skipped.
  if (Transform::ChangeCount() == syncedTransformVersion_)
    return;
  // Entries whose component or body is gone are dropped here, before the loop below dereferences
  // the component.
  std::erase_if(tracked_, [this](const Tracked& t) { return !t.component || !world_.IsValid(t.body); });
  // Read once, so all entries compared in this pass get the same mark. If it is 45, an entry
  // marked 40 whose object last changed at 43 is compared and marked 45, while one whose object
  // last changed at 38 is skipped.
  const std::uint64_t now = Transform::ChangeCount();
  for (Tracked& tracked : tracked_) {
    const Object& object = tracked.component->GetObject();
    if (object.GetTransform().WorldChangeCount() <= tracked.comparedAt)
      continue;  // not moved since its pose was last compared
    const physics::Pose pose = WorldPose(object);
    // A transform can change and still end at the same pose, for instance when moved and moved
    // back; the body is then left alone.
    if (!SamePose(pose, tracked.lastPose)) {
      world_.SetPose(tracked.body, pose);
      tracked.lastPose = pose;
    }
    tracked.comparedAt = now;
  }
  syncedTransformVersion_ = now;
}

void PhysicsSystem::WriteBack() {
  for (Tracked& tracked : tracked_) {
    Component* component = tracked.component.Get();
    if (component == nullptr || !world_.IsValid(tracked.body))
      continue;
    // Only enabled dynamic bodies are moved by the simulation; for the others the object's
    // transform stays the source of the pose.
    if (world_.GetType(tracked.body) != physics::BodyType::kDynamic || !world_.IsEnabled(tracked.body))
      continue;
    // A frozen body does not move in a step (the search freezes every piece on the table).
    if (world_.GetConstraints(tracked.body) == physics::Constraints::kFrozen)
      continue;
    const physics::Pose pose = world_.GetPose(tracked.body);
    // A resting body leaves its transform untouched, which also keeps the change count from rising
    // for nothing.
    if (SamePose(pose, tracked.lastPose))
      continue;
    component->GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
    // The pose is read back from the object instead of copied from the world, because going
    // through the transform may round it. The next sync compares against this same reading and so
    // sees no false move.
    tracked.lastPose = WorldPose(component->GetObject());
    tracked.comparedAt = Transform::ChangeCount();
  }
  // Marks the writes above as already synced. This relies on SyncTransforms having run just before
  // the step; otherwise pending moves by game code would be marked as synced too.
  syncedTransformVersion_ = Transform::ChangeCount();
}

// The order matters: moves by game code must reach the world before it steps, and handlers must
// see objects where the step left them. The seconds passed in are not used; the world advances by
// its own step.
void PhysicsSystem::PhysicsStep(Engine&, float) {
  SyncTransforms();
  world_.Step();
  WriteBack();
  Dispatch();
}

void PhysicsSystem::Dispatch() {
  // Handlers may switch things off or queue removals; every pointer is looked up afresh.
  const auto tell = [this](const physics::ContactEvent& event) {
    Collider* own = ColliderFromUserData(event.self.colliderUserData);
    Collider* other = ColliderFromUserData(event.other.colliderUserData);
    // An earlier handler may have removed one of the two colliders, in which case the event is
    // dropped.
    if (own == nullptr || other == nullptr)
      return;
    Contact contact;
    contact.ownCollider = own;
    contact.otherCollider = other;
    contact.otherObject = &other->GetObject();
    contact.impulse = glm::length(event.impulse);
    contact.point = event.point;
    contact.normal = event.normal;
    Object& ownObject = own->GetObject();
    ownObject.NotifyContact(contact);
    // A body on a parent object is told as well as the collider's object. When both are the same
    // object it is told once.
    if (RigidBody* body = own->AttachedRigidBody(); body != nullptr && &body->GetObject() != &ownObject) {
      body->GetObject().NotifyContact(contact);
    }
  };
  // Copy: a handler may step nothing, but keep the world's buffers untouched while we call out.
  const std::vector<physics::ContactEvent> contacts(world_.ContactEvents().begin(),
                                                    world_.ContactEvents().end());
  for (const auto& event : contacts) {
    tell(event);
    // Each side receives the event from its own point of view, with itself as the own collider.
    tell(event.Swapped());
  }
  const std::vector<physics::TriggerEvent> triggers(world_.TriggerEvents().begin(),
                                                    world_.TriggerEvents().end());
  for (const auto& event : triggers) {
    const auto enter = [this](const physics::ContactSide& ownSide, const physics::ContactSide& otherSide) {
      Collider* own = ColliderFromUserData(ownSide.colliderUserData);
      Collider* other = ColliderFromUserData(otherSide.colliderUserData);
      if (own == nullptr || other == nullptr)
        return;
      const TriggerEntry entry{other, &other->GetObject(), own};
      Object& ownObject = own->GetObject();
      ownObject.NotifyTriggerEnter(entry);
      if (RigidBody* body = own->AttachedRigidBody(); body != nullptr && &body->GetObject() != &ownObject) {
        body->GetObject().NotifyTriggerEnter(entry);
      }
    };
    // Both sides are told, so the object entering a trigger hears of it as well as the trigger
    // itself.
    enter(event.trigger, event.other);
    enter(event.other, event.trigger);
  }
}

std::optional<PhysicsHit> PhysicsSystem::ToHit(const std::optional<physics::RayHit>& hit) const {
  if (!hit)
    return std::nullopt;
  PhysicsHit result;
  result.point = hit->point;
  result.normal = hit->normal;
  result.distance = hit->distance;
  // If the collider no longer resolves, the hit is still returned with its point, normal and
  // distance, but with empty handles.
  if (Collider* collider = ColliderFromUserData(hit->colliderUserData)) {
    result.collider = collider->SelfRef<Collider>();
    if (RigidBody* body = collider->AttachedRigidBody())
      result.body = body->SelfRef<RigidBody>();
  }
  return result;
}

// The ids are collected in the caller's `storage`, which the callers keep alive while the world
// uses the filter. Null colliders and those not yet in the world are left out of the ignore list.
physics::QueryFilter PhysicsSystem::ToFilter(const PhysicsQuery& query,
                                             std::vector<physics::ColliderId>& storage) const {
  physics::QueryFilter filter;
  filter.includeTriggers = query.includeTriggers;
  filter.ignoreSlidingContacts = query.ignoreSlidingContacts;
  for (Collider* collider : query.ignore) {
    if (collider != nullptr && !collider->ColliderId().IsNull())
      storage.push_back(collider->ColliderId());
  }
  filter.ignoreColliders = storage;
  return filter;
}

std::optional<PhysicsHit> PhysicsSystem::RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                 const PhysicsQuery& query) {
  SyncTransforms();
  std::vector<physics::ColliderId> ignored;
  return ToHit(world_.RayCast(origin, direction, maxDistance, ToFilter(query, ignored)));
}

std::optional<PhysicsHit> PhysicsSystem::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                    float maxDistance, const PhysicsQuery& query) {
  SyncTransforms();
  std::vector<physics::ColliderId> ignored;
  return ToHit(world_.SphereCast(origin, radius, direction, maxDistance, ToFilter(query, ignored)));
}

std::optional<PhysicsHit> PhysicsSystem::SweepTest(RigidBody& body, glm::vec3 direction, float maxDistance,
                                                   const PhysicsQuery& query) {
  SyncTransforms();
  if (body.BodyId().IsNull())
    return std::nullopt;
  std::vector<physics::ColliderId> ignored;
  return ToHit(world_.SweepTest(body.BodyId(), direction, maxDistance, ToFilter(query, ignored)));
}

BodySweeps PhysicsSystem::SweepsOf(RigidBody& body, const PhysicsQuery& query) {
  SyncTransforms();
  std::vector<physics::ColliderId> ignored;
  return BodySweeps(*this, body, query, physics::BodySweeps(world_, body.BodyId(), ToFilter(query, ignored)));
}

BodySweeps::BodySweeps(PhysicsSystem& system, RigidBody& body, const PhysicsQuery& query,
                       physics::BodySweeps sweeps)
    : system_(&system),
      body_(body.SelfRef<RigidBody>()),
      query_(query),
      ignore_(query.ignore.begin(), query.ignore.end()),
      sweeps_(std::move(sweeps)) {
  // The span refers to the caller's list, which may be gone by the next sweep. The pointers were
  // copied into ignore_, and clearing the span leaves no view of the old list behind.
  query_.ignore = {};
}

RigidBody* BodySweeps::Body() const {
  return body_.Get();
}

std::optional<PhysicsHit> BodySweeps::Sweep(glm::vec3 direction, float maxDistance) {
  // A pose game code set since is pushed into the world first, as SweepTest does; the world then
  // counts a change, and the sweeps are SweepTest's own.
  RigidBody* body = body_.Get();
  if (body == nullptr)
    return std::nullopt;
  system_->SyncTransforms();
  if (body->BodyId().IsNull())
    return std::nullopt;
  // The prepared sweeps belong to one world body. If the component now has another, they no longer
  // apply, so an ordinary SweepTest answers with the saved ignore list put back.
  if (body->BodyId() != sweeps_.Body()) {
    PhysicsQuery query = query_;
    query.ignore = ignore_;
    return system_->SweepTest(*body, direction, maxDistance, query);
  }
  return system_->ToHit(sweeps_.Sweep(direction, maxDistance));
}

int PhysicsSystem::OverlapSphere(glm::vec3 centre, float radius, std::span<Ref<Collider>> out,
                                 const PhysicsQuery& query) {
  SyncTransforms();
  std::vector<physics::ColliderId> ignored;
  // The world writes ids; a small fixed scratch avoids allocating for the usual buffer sizes.
  constexpr size_t kScratch = 64;
  physics::ColliderId scratch[kScratch];
  std::vector<physics::ColliderId> large;
  // For an output of 10 the world gets the first 10 scratch slots; for 200 the span is switched to
  // a vector of 200. Either way it can't return more ids than `out` holds.
  std::span<physics::ColliderId> ids(scratch, std::min(out.size(), kScratch));
  if (out.size() > kScratch) {
    large.resize(out.size());
    ids = large;
  }
  const int count = world_.OverlapSphere(centre, radius, ids, ToFilter(query, ignored));
  int written = 0;
  for (int i = 0; i < count; ++i) {
    // Ids that resolve to no component are skipped and the rest packed to the front, so 5 ids with
    // one unresolved return 4 and fill out[0] to out[3].
    if (Collider* collider = ColliderFromUserData(world_.GetUserData(ids[static_cast<size_t>(i)]))) {
      out[static_cast<size_t>(written++)] = collider->SelfRef<Collider>();
    }
  }
  return written;
}

std::vector<Ref<Collider>> PhysicsSystem::OverlapSphereAll(glm::vec3 centre, float radius,
                                                           const PhysicsQuery& query) {
  SyncTransforms();
  std::vector<physics::ColliderId> ignored;
  std::vector<Ref<Collider>> found;
  for (const physics::ColliderId id : world_.OverlapSphereAll(centre, radius, ToFilter(query, ignored))) {
    if (Collider* collider = ColliderFromUserData(world_.GetUserData(id)))
      found.push_back(collider->SelfRef<Collider>());
  }
  return found;
}

}  // namespace platform
