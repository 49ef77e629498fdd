#pragma once

// The sphere cast and the sweep test in their plain form: every broad-phase candidate through the
// narrow phase in the broad phase's order, with no shortcut. The world's own queries skip what
// cannot be met first and must answer exactly as these do; the tests hold them to it.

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
};

}  // namespace platform::physics::internal
