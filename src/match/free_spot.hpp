#pragma once

#include <glm/glm.hpp>
#include <optional>

namespace platform {
class Collider;
class PhysicsSystem;
class Random;
}  // namespace platform

namespace match {

class MatchObserver;

/// The search for a free spot near the centre of the board where a returned puck is put: the exact
/// centre first, then random spots in a square that widens by 0.01 on each side every 80 tries, for
/// at most 8000 tries. `bufferSize` is how many colliders each probe may report (0: all of them).
/// Returns the spot at the resting height, or nothing when every try found a puck.
[[nodiscard]] std::optional<glm::vec3> FindFreeSpotNearCentre(platform::PhysicsSystem& physics,
                                                              platform::Random& random,
                                                              const platform::Collider& puck, int bufferSize);

/// Returns a puck to the table: at the free spot FindFreeSpotNearCentre finds for it (with
/// `bufferSize`), laid flat, its body free, and reported to `observer` when there is one. The puck
/// is the object of the collider's body, or the collider's own object when it has none. Returns
/// the spot, or nothing when no spot was free; the puck then stays where it is.
std::optional<glm::vec3> ReturnToTable(platform::PhysicsSystem& physics, platform::Random& random,
                                       platform::Collider& puck, int bufferSize, MatchObserver* observer);

}  // namespace match
