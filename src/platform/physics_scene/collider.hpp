#pragma once

#include "platform/core/component.hpp"
#include "platform/physics/physics_defs.hpp"

namespace platform {

class PhysicsSystem;
class RigidBody;

/// A collider on an object: part of the nearest RigidBody on or above its object, or a static body
/// of its own when there is none. Shape sizes are in world units (the object's scale is not applied).
/// Set the fields before the object first becomes active. Disabling the component, or deactivating
/// its object, takes the collider out of the world.
class Collider : public Component {
 public:
  physics::Shape shape = physics::BoxShape{};
  physics::MaterialId material{};  // null: the world's default material
  bool isTrigger = false;

  /// World-space bounds at the current pose.
  [[nodiscard]] physics::Aabb Bounds() const;
  /// The rigid body it belongs to (nullptr for a static collider).
  [[nodiscard]] RigidBody* AttachedRigidBody() const;
  [[nodiscard]] physics::ColliderId ColliderId() const { return collider_; }
  /// The static body of a collider without a RigidBody (null otherwise).
  [[nodiscard]] physics::BodyId StaticBodyId() const { return staticBody_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  [[nodiscard]] PhysicsSystem* System() const;
  void Create();

  physics::ColliderId collider_{};
  physics::BodyId staticBody_{};
  Ref<RigidBody> rigidBody_;
};

}  // namespace platform
