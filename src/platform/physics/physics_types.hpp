#pragma once

// Plain values shared by the physics module's interface: handles, poses, query results and the
// events of a step. Units throughout: world units (1 unit = 10 cm), seconds, mass units (1 = 10 g),
// so an impulse is in mass units x units/s.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <span>

namespace platform::physics {

/// The game's fixed physics step, in seconds. `World::Step` always advances exactly this much.
inline constexpr float kFixedStep = 0.02f;

/// A query distance meaning "as far as the world reaches" (`WorldDef::queryReach`).
inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

/// Handles are an index plus a generation. A handle whose object was destroyed is stale: using it
/// asserts in debug builds and is a safe no-op (or an empty result) in release builds. The
/// default-constructed handle is null and never valid.
struct BodyId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  [[nodiscard]] constexpr bool IsNull() const { return generation == 0; }
  friend constexpr auto operator<=>(const BodyId&, const BodyId&) = default;
};

struct ColliderId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  [[nodiscard]] constexpr bool IsNull() const { return generation == 0; }
  friend constexpr auto operator<=>(const ColliderId&, const ColliderId&) = default;
};

struct MaterialId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  [[nodiscard]] constexpr bool IsNull() const { return generation == 0; }
  friend constexpr auto operator<=>(const MaterialId&, const MaterialId&) = default;
};

/// Position (world units) and rotation of a body, or of a collider relative to its body.
struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// An axis-aligned box in world units.
struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  [[nodiscard]] glm::vec3 Size() const { return max - min; }
  [[nodiscard]] glm::vec3 Centre() const { return (min + max) * 0.5f; }
};

enum class BodyType : std::uint8_t {
  kStatic,   ///< Never moves by itself; moved only by `SetPose`. Infinite mass.
  kDynamic,  ///< Moved by gravity, forces and contacts.
};

/// The locks the game puts on a dynamic body.
enum class Constraints : std::uint8_t {
  kFree,     ///< Nothing locked.
  kFrozen,   ///< No translation and no rotation at all: forces and hits do not move it; others
             ///< bounce off it as off a wall. Velocities read zero.
  kUpright,  ///< No rotation about the world x and z axes (cannot tip); slides freely, turns
             ///< about y, and still rests on the board under gravity (friction acts).
};

/// How two materials' values combine in a contact. The pair uses the larger of the two modes in
/// this order (average < minimum < multiply < maximum).
enum class Combine : std::uint8_t { kAverage, kMinimum, kMultiply, kMaximum };

/// What a ray cast, sphere cast or sweep test met first.
struct RayHit {
  glm::vec3 point{0.0f};   ///< Where the cast touched the collider met (world units).
  glm::vec3 normal{0.0f};  ///< Unit surface normal there, pointing back toward the caster.
  float distance = 0.0f;   ///< How far the cast travelled along its direction before contact.
  ColliderId collider{};
  BodyId body{};
  std::uint64_t colliderUserData = 0;
  std::uint64_t bodyUserData = 0;
};

/// One side of a contact or trigger entry, with the user data the scene binding keeps there.
struct ContactSide {
  ColliderId collider{};
  BodyId body{};
  std::uint64_t colliderUserData = 0;
  std::uint64_t bodyUserData = 0;
};

/// A contact that began during the last step, seen from `self`. To tell both objects, give this
/// event to `self`'s object and `Swapped()` to `other`'s.
struct ContactEvent {
  ContactSide self;
  ContactSide other;
  glm::vec3 point{0.0f};    ///< A contact point when the contact began (world units).
  glm::vec3 normal{0.0f};   ///< Unit normal there, pointing from `other` toward `self`.
  glm::vec3 impulse{0.0f};  ///< Total impulse `other` gave `self` through this contact from its
                            ///< beginning to the end of the step (mass units x units/s).

  /// The same contact seen from the other side: sides exchanged, normal and impulse negated.
  [[nodiscard]] ContactEvent Swapped() const { return ContactEvent{other, self, point, -normal, -impulse}; }
};

/// A collider that entered a trigger volume during the last step.
struct TriggerEvent {
  ContactSide trigger;
  ContactSide other;
};

/// Which colliders a query may meet. Disabled colliders and colliders of disabled bodies are
/// never met, whatever the filter says.
struct QueryFilter {
  /// Trigger volumes are met unless this is false (the game's default is to meet them).
  bool includeTriggers = true;
  /// Casts and sweeps only: a contact whose normal does not oppose the motion is not a hit. A
  /// piece lying on the board and swept along it touches the board from the start; with this on
  /// the board does not stop it, while anything in its way does. Off: such a touch is a hit at
  /// distance 0.
  bool ignoreSlidingContacts = true;
  /// Colliders never met (for example the board while searching shots).
  std::span<const ColliderId> ignoreColliders{};
  /// Bodies whose colliders are never met.
  std::span<const BodyId> ignoreBodies{};
};

/// Hashes for keeping handles in unordered containers.
struct IdHash {
  template <typename Id>
  std::size_t operator()(const Id& id) const noexcept {
    return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(id.generation) << 32) | id.index);
  }
};

}  // namespace platform::physics
