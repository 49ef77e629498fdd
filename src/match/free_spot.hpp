#pragma once

#include <optional>

#include <glm/glm.hpp>

namespace platform {
class Collider;
class PhysicsSystem;
class Random;
}  // namespace platform

namespace match {

/// The search for a free spot near the centre of the board where a returned puck is put: the exact
/// centre first, then random spots in a square that widens by 0.01 on each side every 80 tries, for
/// at most 8000 tries. `bufferSize` is how many colliders each probe may report (0: all of them).
/// Returns the spot at the resting height, or nothing when every try found a puck.
[[nodiscard]] std::optional<glm::vec3> FindFreeSpotNearCentre(platform::PhysicsSystem& physics,
                                                              platform::Random& random,
                                                              const platform::Collider& puck, int bufferSize);

}  // namespace match
