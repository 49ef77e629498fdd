#include "match/free_spot.hpp"

#include <array>

#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/core/object.hpp"
#include "platform/core/random.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"

namespace match {

std::optional<glm::vec3> FindFreeSpotNearCentre(platform::PhysicsSystem& physics, platform::Random& random,
                                                const platform::Collider& puck, int bufferSize) {
  constexpr int kTries = 8000;
  float x = 0.0f;
  float z = 0.0f;
  float range = 0.01f;
  std::array<platform::Ref<platform::Collider>, 32> buffer;
  for (int n = 0; n < kTries; ++n) {
    const float r = puck.Bounds().Size().x * 0.5f;
    const glm::vec3 centre{x, kRestHeight, z};
    if ((n + 1) % 80 == 0) range += 0.01f;
    bool puckFound = false;
    const auto consider = [&](const platform::Collider* collider) {
      if (collider == nullptr || !tags::IsPuck(collider->GetObject().Tag())) return;
      puckFound = true;
      x = random.Range(-range, range);
      z = random.Range(-range, range);
    };
    if (bufferSize > 0) {
      const size_t size = std::min(buffer.size(), static_cast<size_t>(bufferSize));
      const int found = physics.OverlapSphere(centre, r, std::span(buffer.data(), size));
      for (int i = 0; i < found; ++i) consider(buffer[static_cast<size_t>(i)].Get());
    } else {
      for (const auto& collider : physics.OverlapSphereAll(centre, r)) consider(collider.Get());
    }
    if (!puckFound) return centre;
  }
  return std::nullopt;
}

}  // namespace match
