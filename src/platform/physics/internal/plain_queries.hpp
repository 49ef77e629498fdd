#pragma once

// The sphere cast and the sweep test in their plain form: every broad-phase candidate through the
// narrow phase in the broad phase's order, with no shortcut. The world's own queries skip what
// cannot be met first and must answer exactly as these do; the tests hold them to it.

#include <cstdint>
#include <optional>

#include "platform/physics/physics_types.hpp"

namespace platform::physics {
class World;
}  // namespace platform::physics

namespace platform::physics::internal {

struct PlainQueries {
  /// As `World::SphereCast`.
  [[nodiscard]] static std::optional<RayHit> SphereCast(const World& world, glm::vec3 origin, float radius,
                                                        glm::vec3 direction, float maxDistance,
                                                        const QueryFilter& filter);
  /// As `World::SweepTest`.
  [[nodiscard]] static std::optional<RayHit> SweepTest(const World& world, BodyId body, glm::vec3 direction,
                                                       float maxDistance, const QueryFilter& filter);
  /// How many sweeps and sphere casts the world has answered from its broad phase's leaves, without
  /// walking the tree (a sweep through a world that held still since the sweep before it).
  [[nodiscard]] static std::uint64_t LeafAnswers(const World& world);
  /// Off: every sweep and sphere cast of the world walks the broad phase's tree, as a world that
  /// never holds still does. On (as a world starts): they are answered from its leaves where they
  /// can be.
  static void UseLeaves(World& world, bool use);
  /// How many times a pair of still objects (static, frozen) kept its contacts' last answer in a
  /// sub-step instead of working them out again.
  [[nodiscard]] static std::uint64_t StillContactsKept(const World& world);
  /// Off: every sub-step works out the contacts of every pair it pairs, as Bullet does. On (as a
  /// world starts): a still pair standing where it stood keeps its last answer.
  static void KeepStillContacts(World& world, bool keep);
};

}  // namespace platform::physics::internal
