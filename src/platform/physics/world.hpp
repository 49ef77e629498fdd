#pragma once

// The physics world of the game: rigid bodies with colliders and shared materials, a fixed step of
// 0.02 s with sub-steps and continuous collision, the contacts and trigger entries of each step,
// and the immediate queries (ray cast, sphere cast, sweep test of a body, overlap sphere).
//
// Everything is reached through handles (`BodyId`, `ColliderId`, `MaterialId`). A stale or null
// handle is a programmer's mistake: it asserts in debug builds; in release builds the call does
// nothing and getters return a neutral value (zero, identity pose, false, null handle).
//
// Same calls in the same order on a fresh world give bit-identical results.
//
// Not thread-safe: one world is used from the thread that made it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/physics/physics_defs.hpp"
#include "platform/physics/physics_types.hpp"

namespace platform::physics {

namespace internal {
struct WorldState;
struct PlainQueries;
struct DiscSweeps;
}  // namespace internal

class BodySweeps;

class World {
 public:
  explicit World(const WorldDef& def = {});
  ~World();
  World(World&&) noexcept;
  World& operator=(World&&) noexcept;
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- Materials ------------------------------------------------------------------------------

  [[nodiscard]] MaterialId CreateMaterial(const MaterialDef& def);
  /// Colliders still naming the material fall back to the world's default material.
  void DestroyMaterial(MaterialId material);
  /// The material used by colliders that name none.
  [[nodiscard]] MaterialId DefaultMaterial() const;
  /// Takes effect for every collider of the material from the next sub-step on. Negative values
  /// are a misuse: logged and clamped to 0.
  void SetFriction(MaterialId material, float friction);
  [[nodiscard]] float GetFriction(MaterialId material) const;
  /// Clamped to [0, 1] with a log message when outside.
  void SetRestitution(MaterialId material, float restitution);
  [[nodiscard]] float GetRestitution(MaterialId material) const;
  /// Where colliders of materials `a` and `b` meet (the same material twice: where two colliders
  /// of it meet), `friction` replaces the two materials' combined values, from the next sub-step
  /// on; changing either material's friction later does not change it. Negative values are a
  /// misuse: logged and clamped to 0. Destroying either material drops the pair.
  void SetPairFriction(MaterialId a, MaterialId b, float friction);
  /// Back to the combined values.
  void ClearPairFriction(MaterialId a, MaterialId b);
  /// The friction set for the pair, if any.
  [[nodiscard]] std::optional<float> GetPairFriction(MaterialId a, MaterialId b) const;

  // ---- Bodies ---------------------------------------------------------------------------------

  [[nodiscard]] BodyId CreateBody(const BodyDef& def);
  /// Destroys the body and its colliders; their handles become stale.
  void DestroyBody(BodyId body);
  /// False for null handles and destroyed bodies (no assertion: this is the check).
  [[nodiscard]] bool IsValid(BodyId body) const;
  [[nodiscard]] BodyType GetType(BodyId body) const;

  /// Takes effect at once: the next query sees the body there, and the next step starts from it.
  /// Velocities are kept (a frozen body has none).
  void SetPose(BodyId body, const Pose& pose);
  [[nodiscard]] Pose GetPose(BodyId body) const;

  /// units/s. Ignored (with a log message) for static and frozen bodies; locked axes of an upright
  /// body's angular velocity are dropped.
  void SetLinearVelocity(BodyId body, glm::vec3 velocity);
  [[nodiscard]] glm::vec3 GetLinearVelocity(BodyId body) const;
  /// rad/s about world axes.
  void SetAngularVelocity(BodyId body, glm::vec3 velocity);
  [[nodiscard]] glm::vec3 GetAngularVelocity(BodyId body) const;

  /// Mass units; dynamic bodies only. A non-positive mass is refused with a log message.
  void SetMass(BodyId body, float mass);
  [[nodiscard]] float GetMass(BodyId body) const;

  void SetGravityEnabled(BodyId body, bool enabled);
  [[nodiscard]] bool IsGravityEnabled(BodyId body) const;

  /// Freezing stops the body at once (velocities zero). Going upright drops any turn about x and z.
  void SetConstraints(BodyId body, Constraints constraints);
  [[nodiscard]] Constraints GetConstraints(BodyId body) const;

  /// A force in continuous mode: it acts evenly over the whole of the next step (0.02 s), so the
  /// momentum it gives is exactly force x 0.02, whatever the sub-stepping. Forces added before one
  /// step add up; they are used up by that step. Wakes the body. No effect on static or frozen
  /// bodies.
  void AddForce(BodyId body, glm::vec3 force);

  /// Rates in 1/s (see `BodyDef`). Negative rates are clamped to 0 with a log message.
  void SetDamping(BodyId body, float linearRate, float angularRate);

  /// A disabled body and all its colliders are out of the world; its pose and velocities are kept
  /// for when it is enabled again.
  void SetEnabled(BodyId body, bool enabled);
  [[nodiscard]] bool IsEnabled(BodyId body) const;

  /// False once the body has fallen asleep (then its velocities are exactly zero). Setting a
  /// velocity, a pose or a force wakes it.
  [[nodiscard]] bool IsAwake(BodyId body) const;

  void SetUserData(BodyId body, std::uint64_t userData);
  [[nodiscard]] std::uint64_t GetUserData(BodyId body) const;

  /// The body's colliders in creation order (valid until colliders are created or destroyed).
  [[nodiscard]] std::span<const ColliderId> GetColliders(BodyId body) const;

  // ---- Colliders ------------------------------------------------------------------------------

  /// A triangle mesh on a dynamic body, or a shape with a non-positive size, is refused: logged,
  /// and the null handle is returned.
  ColliderId CreateCollider(BodyId body, const ColliderDef& def);
  void DestroyCollider(ColliderId collider);
  [[nodiscard]] bool IsValid(ColliderId collider) const;
  [[nodiscard]] BodyId GetBody(ColliderId collider) const;

  /// A disabled collider is out of the world (no contacts, no trigger entries, no query hits).
  void SetColliderEnabled(ColliderId collider, bool enabled);
  [[nodiscard]] bool IsColliderEnabled(ColliderId collider) const;
  [[nodiscard]] bool IsTrigger(ColliderId collider) const;

  /// The collider's axis-aligned bounds in world units at its body's current pose (also for a
  /// disabled collider or body).
  [[nodiscard]] Aabb GetBounds(ColliderId collider) const;

  void SetMaterial(ColliderId collider, MaterialId material);
  [[nodiscard]] MaterialId GetMaterial(ColliderId collider) const;

  void SetUserData(ColliderId collider, std::uint64_t userData);
  [[nodiscard]] std::uint64_t GetUserData(ColliderId collider) const;

  // ---- Stepping and events --------------------------------------------------------------------

  /// Advances the world by one fixed step of `kFixedStep` seconds in `WorldDef::subSteps` sub-steps,
  /// and records the step's events (readable until the next step).
  void Step();
  /// Number of steps taken so far.
  [[nodiscard]] std::uint64_t StepCount() const;

  /// Contacts between solid colliders that began during the last step, one per pair of colliders,
  /// ordered by collider handles. A contact lasts until its pair has been apart for 0.05 s, so a
  /// piece rocking or rattling against something begins one contact, not several.
  [[nodiscard]] std::span<const ContactEvent> ContactEvents() const;
  /// Colliders that entered a trigger volume during the last step, one per pair.
  [[nodiscard]] std::span<const TriggerEvent> TriggerEvents() const;

  // ---- Queries --------------------------------------------------------------------------------
  // Directions need not be unit length; a zero direction meets nothing. A distance of `kUnlimited`
  // reaches `WorldDef::queryReach`. Queries see the world as it is now, including poses set since
  // the last step.

  /// The first collider along the ray.
  [[nodiscard]] std::optional<RayHit> RayCast(glm::vec3 origin, glm::vec3 direction,
                                              float maxDistance = kUnlimited,
                                              const QueryFilter& filter = {}) const;

  /// The first collider met by a sphere of `radius` moved from `origin` along `direction`.
  [[nodiscard]] std::optional<RayHit> SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                 float maxDistance = kUnlimited,
                                                 const QueryFilter& filter = {}) const;

  /// The first collider met by the body's own enabled solid colliders moved along `direction`
  /// without turning. The body's own colliders are never met; trigger volumes are met unless the
  /// filter says otherwise. A disabled body meets nothing.
  [[nodiscard]] std::optional<RayHit> SweepTest(BodyId body, glm::vec3 direction,
                                                float maxDistance = kUnlimited,
                                                const QueryFilter& filter = {}) const;

  /// Writes the colliders touching or inside the sphere into `out`, each once, and returns how
  /// many it wrote: never more than `out.size()`; the rest are not reported.
  int OverlapSphere(glm::vec3 centre, float radius, std::span<ColliderId> out,
                    const QueryFilter& filter = {}) const;
  /// Every collider touching or inside the sphere, each once.
  [[nodiscard]] std::vector<ColliderId> OverlapSphereAll(glm::vec3 centre, float radius,
                                                         const QueryFilter& filter = {}) const;

 private:
  friend struct internal::PlainQueries;
  friend class BodySweeps;

  std::unique_ptr<internal::WorldState> state_;
};

/// Sweep tests of one body from where it stands along many directions, through a world that holds
/// still meanwhile (the computer opponent turns fans of directions from each spot): what is the
/// same for all of them (the body's shape and place, the filter, which of the world's objects they
/// may meet, their bounds against the body's place) is worked out once, and again at the first
/// sweep after the world changed (a step, a body or collider changed or moved). Each sweep answers
/// exactly as `World::SweepTest` with the same filter would at that moment, bit for bit. The world
/// must outlive the sweeps; the filter's lists are copied.
class BodySweeps {
 public:
  BodySweeps(const World& world, BodyId body, const QueryFilter& filter = {});
  ~BodySweeps();
  BodySweeps(BodySweeps&&) noexcept;
  BodySweeps& operator=(BodySweeps&&) = delete;
  BodySweeps(const BodySweeps&) = delete;
  BodySweeps& operator=(const BodySweeps&) = delete;

  [[nodiscard]] std::optional<RayHit> Sweep(glm::vec3 direction, float maxDistance = kUnlimited);
  [[nodiscard]] BodyId Body() const { return body_; }
  /// Sweeps answered from the work done once (the rest went to SweepTest), for the tests.
  [[nodiscard]] std::uint64_t PreparedAnswers() const { return preparedAnswers_; }

 private:
  [[nodiscard]] QueryFilter Filter() const;
  /// Does the work the sweeps share for the world as it stands.
  void Prepare();

  const World* world_;
  BodyId body_;
  bool includeTriggers_;
  bool ignoreSlidingContacts_;
  std::vector<ColliderId> ignoreColliders_;
  std::vector<BodyId> ignoreBodies_;
  std::unique_ptr<internal::DiscSweeps> prepared_;
  /// False when the sweeps could not be prepared (the body has no single solid convex collider
  /// that is a level disc, or the world answers its sweeps the plain way): SweepTest answers.
  bool ready_ = false;
  std::uint64_t preparedAt_ = 0;  // the world's change count the preparation holds for
  std::uint64_t preparedAnswers_ = 0;
};

}  // namespace platform::physics
