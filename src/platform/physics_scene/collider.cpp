/*
 * Puts an object's collision shape into the physics world, on the body of the nearest RigidBody or
 * else on a static body made for it. The first enable builds it through Create; later enables and
 * disables switch the existing collider and static body on and off, and OnDestroy removes them.
 * The physics system is looked up again on each call rather than stored, so the ids kept here are
 * checked with IsValid before the world uses them.
 */
#include "platform/physics_scene/collider.hpp"

#include <spdlog/spdlog.h>

#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"

namespace platform {

PhysicsSystem* Collider::System() const {
  PhysicsSystem* system = GetEngine().FindService<PhysicsSystem>();
  if (system == nullptr) {
    spdlog::error("Collider on '{}': no physics system; provide one to the engine first", GetObject().Name());
  }
  return system;
}

void Collider::Create() {
  PhysicsSystem* system = System();
  if (system == nullptr)
    return;
  physics::World& world = system->World();
  physics::ColliderDef def;
  def.shape = shape;
  def.material = material;
  def.isTrigger = isTrigger;
  def.userData = PhysicsSystem::PackId(SelfRef().Id());
  physics::BodyId body;
  if (RigidBody* owner = GetObject().GetComponentInParent<RigidBody>()) {
    rigidBody_ = owner->SelfRef<RigidBody>();
    // The owner may not have been enabled yet, so its body is created here if needed; a null id
    // means there is nothing to attach to.
    body = owner->EnsureBody();
    // The collider's pose relative to its body, from the two objects' world poses.
    const Transform& bodyTransform = owner->GetTransform();
    // Undoing the body's rotation turns the world offset into the body's own axes. With the body
    // at (10, 0, 0) turned 90 degrees about z and the collider at (10, 2, 0), the offset (0, 2, 0)
    // becomes (2, 0, 0).
    const glm::quat inverse = glm::inverse(bodyTransform.Rotation());
    def.localPose.position = inverse * (GetTransform().Position() - bodyTransform.Position());
    def.localPose.rotation = glm::normalize(inverse * GetTransform().Rotation());
  } else {
    physics::BodyDef bodyDef;
    bodyDef.type = physics::BodyType::kStatic;
    bodyDef.pose = {GetTransform().Position(), GetTransform().Rotation()};
    staticBody_ = world.CreateBody(bodyDef);
    body = staticBody_;
    // Must follow the assignment of staticBody_, because Track copies that id into its entry.
    system->Track(*this);
  }
  if (body.IsNull())
    return;
  collider_ = world.CreateCollider(body, def);
  if (collider_.IsNull()) {
    spdlog::error("Collider on '{}' was refused by the physics world (see the message above)",
                  GetObject().Name());
  }
}

void Collider::OnEnable() {
  if (collider_.IsNull())
    Create();
  if (PhysicsSystem* system = GetEngine().FindService<PhysicsSystem>(); system != nullptr) {
    if (system->World().IsValid(collider_))
      system->World().SetColliderEnabled(collider_, true);
    if (system->World().IsValid(staticBody_))
      system->World().SetEnabled(staticBody_, true);
  }
}

void Collider::OnDisable() {
  // Uses FindService rather than System(), so a missing physics system logs no error here.
  if (PhysicsSystem* system = GetEngine().FindService<PhysicsSystem>(); system != nullptr) {
    if (system->World().IsValid(collider_))
      system->World().SetColliderEnabled(collider_, false);
    if (system->World().IsValid(staticBody_))
      system->World().SetEnabled(staticBody_, false);
  }
}

void Collider::OnDestroy() {
  if (PhysicsSystem* system = GetEngine().FindService<PhysicsSystem>(); system != nullptr) {
    physics::World& world = system->World();
    // A static collider goes with its body, so one call is made; the other branch takes a collider
    // off a rigid body that still exists.
    if (world.IsValid(staticBody_)) {
      world.DestroyBody(staticBody_);
    } else if (world.IsValid(collider_)) {
      world.DestroyCollider(collider_);
    }
  }
  collider_ = {};
  staticBody_ = {};
}

physics::Aabb Collider::Bounds() const {
  PhysicsSystem* system = GetEngine().FindService<PhysicsSystem>();
  if (system == nullptr || !system->World().IsValid(collider_)) {
    spdlog::warn("Bounds of the collider on '{}' asked before it joined the world; activate it first",
                 GetObject().Name());
    // Without a world collider the answer is a box of zero size at the object's position.
    const glm::vec3 at = GetTransform().Position();
    return {at, at};
  }
  system->SyncTransforms();
  return system->World().GetBounds(collider_);
}

RigidBody* Collider::AttachedRigidBody() const {
  return rigidBody_.Get();
}

}  // namespace platform
