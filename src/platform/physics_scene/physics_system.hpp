#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/physics/world.hpp"

namespace platform {

class Collider;
class RigidBody;

/// A ray cast, sphere cast or sweep test's hit, by value. The collider and body are weak handles:
/// a hit may be kept across frames.
struct PhysicsHit {
  glm::vec3 point{0.0f};   // where the cast touched (world units)
  glm::vec3 normal{0.0f};  // surface normal there, pointing back toward the caster
  float distance = 0.0f;   // how far the cast travelled before the contact (world units)
  Ref<Collider> collider;
  Ref<RigidBody> body;  // empty for a static collider
};

/// Which colliders a query may meet (inactive objects and disabled colliders never).
struct PhysicsQuery {
  bool includeTriggers = true;
  /// Casts and sweeps: a touch that does not oppose the motion (a piece lying on the board, swept
  /// along it) is not a hit.
  bool ignoreSlidingContacts = true;
  std::span<Collider* const> ignore{};
};

class PhysicsSystem;

/// Sweep tests of one body along many directions from where it stands (the computer opponent's
/// fans of directions from each spot): the work the same for all of them is done once, and again
/// after the world changed (physics::BodySweeps). Each answers exactly as PhysicsSystem::SweepTest
/// would; once the body is gone, each meets nothing. Made by PhysicsSystem::SweepsOf; the system
/// must outlive it.
class BodySweeps {
 public:
  [[nodiscard]] std::optional<PhysicsHit> Sweep(glm::vec3 direction, float maxDistance = physics::kUnlimited);
  [[nodiscard]] RigidBody* Body() const;
  /// Sweeps answered from the work done once, for the tests.
  [[nodiscard]] std::uint64_t PreparedAnswers() const { return sweeps_.PreparedAnswers(); }

 private:
  friend class PhysicsSystem;
  BodySweeps(PhysicsSystem& system, RigidBody& body, const PhysicsQuery& query, physics::BodySweeps sweeps);

  PhysicsSystem* system_;
  Ref<RigidBody> body_;
  PhysicsQuery query_;  // its list of colliders ignored is kept in `ignore_`
  std::vector<Collider*> ignore_;
  physics::BodySweeps sweeps_;
};

/// The physics of the scene: owns the world, steps it at every fixed step, keeps bodies and object
/// transforms in step with each other, calls OnContact / OnTriggerEnter, and answers queries.
/// Main provides it to the engine as a service; Collider and RigidBody components find it there.
class PhysicsSystem : public Subsystem {
 public:
  explicit PhysicsSystem(Engine& engine, const physics::WorldDef& def = {});
  ~PhysicsSystem() override;

  [[nodiscard]] physics::World& World() { return world_; }

  void PhysicsStep(Engine& engine, float seconds) override;

  [[nodiscard]] std::optional<PhysicsHit> RayCast(glm::vec3 origin, glm::vec3 direction,
                                                  float maxDistance = physics::kUnlimited,
                                                  const PhysicsQuery& query = {});
  [[nodiscard]] std::optional<PhysicsHit> SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                     float maxDistance = physics::kUnlimited,
                                                     const PhysicsQuery& query = {});
  [[nodiscard]] std::optional<PhysicsHit> SweepTest(RigidBody& body, glm::vec3 direction,
                                                    float maxDistance = physics::kUnlimited,
                                                    const PhysicsQuery& query = {});
  /// Many sweep tests of `body`, each from where it stands then, answering as SweepTest with `query`.
  [[nodiscard]] BodySweeps SweepsOf(RigidBody& body, const PhysicsQuery& query = {});
  /// Fills `out` with the colliders touching the sphere and returns how many it wrote (never more
  /// than out.size()).
  int OverlapSphere(glm::vec3 centre, float radius, std::span<Ref<Collider>> out,
                    const PhysicsQuery& query = {});
  [[nodiscard]] std::vector<Ref<Collider>> OverlapSphereAll(glm::vec3 centre, float radius,
                                                            const PhysicsQuery& query = {});

  /// Pushes object poses that game code changed into the world. Steps and queries do it themselves.
  void SyncTransforms();

  // Used by the components.
  void Track(RigidBody& body);
  void Track(Collider& staticCollider);
  [[nodiscard]] static std::uint64_t PackId(Registry::Id id);
  [[nodiscard]] Collider* ColliderFromUserData(std::uint64_t userData) const;
  [[nodiscard]] RigidBody* BodyFromUserData(std::uint64_t userData) const;

 private:
  friend class BodySweeps;

  struct Tracked {
    Ref<Component> component;
    physics::BodyId body;
    physics::Pose lastPose;
    /// The transforms' change count when `lastPose` was last compared with the object's pose: an
    /// object whose transform chain has not changed since has the same pose.
    std::uint64_t comparedAt = 0;
  };
  void WriteBack();
  void Dispatch();
  [[nodiscard]] std::optional<PhysicsHit> ToHit(const std::optional<physics::RayHit>& hit) const;
  physics::QueryFilter ToFilter(const PhysicsQuery& query, std::vector<physics::ColliderId>& storage) const;

  Engine& engine_;
  physics::World world_;
  std::vector<Tracked> tracked_;
  std::uint64_t syncedTransformVersion_ = 0;
};

}  // namespace platform
