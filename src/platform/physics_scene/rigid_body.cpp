/*
 * Gives an object a dynamic body in the physics world and passes its settings and motion on to it.
 * EnsureBody creates the body on first use, whether from enabling, from a setter or from a
 * collider that needs it, and registers it so that poses are synced. Disabling takes the body out
 * of the simulation but keeps it; OnDestroy removes it. The public fields are the values the body
 * is created with, and the setters for mass, gravity and constraints keep field and body equal.
 */
#include "platform/physics_scene/rigid_body.hpp"

#include <spdlog/spdlog.h>

#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/physics_scene/physics_system.hpp"

namespace platform {

PhysicsSystem* RigidBody::System() const {
  PhysicsSystem* system = GetEngine().FindService<PhysicsSystem>();
  if (system == nullptr) {
    spdlog::error("RigidBody on '{}': no physics system; provide one to the engine first",
                  GetObject().Name());
  }
  return system;
}

// Repeated calls return the same body, so the fields are read only when it is first created. A
// missing physics system gives a null id and leaves body_ empty, so a later call tries again.
physics::BodyId RigidBody::EnsureBody() {
  if (!body_.IsNull())
    return body_;
  PhysicsSystem* system = System();
  if (system == nullptr)
    return {};
  physics::BodyDef def;
  def.type = physics::BodyType::kDynamic;
  def.pose = {GetTransform().Position(), GetTransform().Rotation()};
  def.mass = mass;
  def.linearDamping = linearDamping;
  def.angularDamping = angularDamping;
  def.gravity = useGravity;
  def.constraints = constraints;
  // A collider or setter can ask for the body while this component is inactive; the body then
  // starts disabled until OnEnable.
  def.enabled = IsActiveAndEnabled();
  def.userData = PhysicsSystem::PackId(SelfRef().Id());
  body_ = system->World().CreateBody(def);
  // Comes after body_ is set, because Track copies the id.
  system->Track(*this);
  return body_;
}

void RigidBody::OnEnable() {
  EnsureBody();
  if (PhysicsSystem* system = System(); system != nullptr && !body_.IsNull()) {
    // The object may have been moved while it was out of the world.
    system->World().SetPose(body_, {GetTransform().Position(), GetTransform().Rotation()});
    // Enabled only after the pose is set, so the body does not come back at its old place.
    system->World().SetEnabled(body_, true);
  }
}

void RigidBody::OnDisable() {
  if (PhysicsSystem* system = GetEngine().FindService<PhysicsSystem>();
      system != nullptr && !body_.IsNull()) {
    system->World().SetEnabled(body_, false);
  }
}

void RigidBody::OnDestroy() {
  if (PhysicsSystem* system = GetEngine().FindService<PhysicsSystem>();
      system != nullptr && system->World().IsValid(body_)) {
    system->World().DestroyBody(body_);
  }
  body_ = {};
}

// Reading does not create a body: before there is one, or without a physics system, the velocity
// is zero.
glm::vec3 RigidBody::Velocity() const {
  PhysicsSystem* system = GetEngine().FindService<PhysicsSystem>();
  return system != nullptr && system->World().IsValid(body_) ? system->World().GetLinearVelocity(body_)
                                                             : glm::vec3(0.0f);
}

void RigidBody::SetVelocity(glm::vec3 velocity) {
  // EnsureBody runs inside the condition, so body_ is filled in by the time the next line uses it
  // and a velocity can be set before the object is first enabled.
  if (PhysicsSystem* system = System(); system != nullptr && !EnsureBody().IsNull()) {
    system->World().SetLinearVelocity(body_, velocity);
  }
}

glm::vec3 RigidBody::AngularVelocity() const {
  PhysicsSystem* system = GetEngine().FindService<PhysicsSystem>();
  return system != nullptr && system->World().IsValid(body_) ? system->World().GetAngularVelocity(body_)
                                                             : glm::vec3(0.0f);
}

void RigidBody::SetAngularVelocity(glm::vec3 velocity) {
  if (PhysicsSystem* system = System(); system != nullptr && !EnsureBody().IsNull()) {
    system->World().SetAngularVelocity(body_, velocity);
  }
}

// Falls back to the field while there is no body, which is the mass the body would be created
// with.
float RigidBody::Mass() const {
  PhysicsSystem* system = GetEngine().FindService<PhysicsSystem>();
  return system != nullptr && system->World().IsValid(body_) ? system->World().GetMass(body_) : mass;
}

void RigidBody::SetMass(float value) {
  // The field is set first so that a body created by EnsureBody below already starts with the new
  // mass; an existing one gets it from SetMass.
  mass = value;
  if (PhysicsSystem* system = System(); system != nullptr && !EnsureBody().IsNull())
    system->World().SetMass(body_, value);
}

bool RigidBody::UsesGravity() const {
  return useGravity;
}

void RigidBody::SetUseGravity(bool enabled) {
  useGravity = enabled;
  if (PhysicsSystem* system = System(); system != nullptr && !EnsureBody().IsNull()) {
    system->World().SetGravityEnabled(body_, enabled);
  }
}

// Answers from the field, which SetConstraints keeps up to date even without a physics system.
physics::Constraints RigidBody::Constraints() const {
  return constraints;
}

void RigidBody::SetConstraints(physics::Constraints value) {
  constraints = value;
  if (PhysicsSystem* system = System(); system != nullptr && !EnsureBody().IsNull()) {
    system->SyncTransforms();  // freeze where the object stands now
    system->World().SetConstraints(body_, value);
  }
}

void RigidBody::AddForce(glm::vec3 force) {
  if (PhysicsSystem* system = System(); system != nullptr && !EnsureBody().IsNull()) {
    // Pending moves of the object are pushed first, so the force is applied to the body at its
    // current pose.
    system->SyncTransforms();
    system->World().AddForce(body_, force);
  }
}

// Changes just the transform; the body follows at the next SyncTransforms, which steps and queries
// run before they use the world.
void RigidBody::SetPosition(glm::vec3 position) {
  GetTransform().SetPosition(position);
}

void RigidBody::SetRotation(glm::quat rotation) {
  GetTransform().SetRotation(rotation);
}

bool RigidBody::IsAwake() const {
  PhysicsSystem* system = GetEngine().FindService<PhysicsSystem>();
  return system != nullptr && system->World().IsValid(body_) && system->World().IsAwake(body_);
}

}  // namespace platform
