#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.hpp"
#include "platform/physics/physics_types.hpp"

namespace platform {

class PhysicsSystem;

/// A dynamic rigid body on an object. Its colliders are the Collider components on its object and
/// below it (down to the next RigidBody). Set the fields before the object first becomes active;
/// afterwards use the operations. An inactive object's body is out of the world.
class RigidBody : public Component {
 public:
  // Initial values (mass units: 1 = 10 g; damping rates in 1/s).
  float mass = 1.0f;
  float linearDamping = 0.0f;
  float angularDamping = 0.0f;
  bool useGravity = true;
  physics::Constraints constraints = physics::Constraints::kFree;

  /// units/s
  [[nodiscard]] glm::vec3 Velocity() const;
  void SetVelocity(glm::vec3 velocity);
  /// rad/s about world axes
  [[nodiscard]] glm::vec3 AngularVelocity() const;
  void SetAngularVelocity(glm::vec3 velocity);
  [[nodiscard]] float Mass() const;
  void SetMass(float value);
  [[nodiscard]] bool UsesGravity() const;
  void SetUseGravity(bool enabled);
  [[nodiscard]] physics::Constraints Constraints() const;
  void SetConstraints(physics::Constraints value);
  /// A force in continuous mode: it acts over the whole next fixed step of 0.02 s, so the momentum
  /// it gives is force × 0.02.
  void AddForce(glm::vec3 force);
  /// Moves the object and its body at once: the next query and the next step see it there.
  void SetPosition(glm::vec3 position);
  void SetRotation(glm::quat rotation);
  [[nodiscard]] bool IsAwake() const;

  /// The world body, created on first use (null without a physics system).
  physics::BodyId EnsureBody();
  [[nodiscard]] physics::BodyId BodyId() const { return body_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  [[nodiscard]] PhysicsSystem* System() const;
  physics::BodyId body_{};
};

}  // namespace platform
