/*
 * Finds a place clear of other pucks and moves a returning puck there. ReturnToTable searches
 * first and touches the puck only on success, so a failed return leaves its pose and constraints
 * as they were. The search itself moves nothing: it probes the physics scene and draws from the
 * caller's random generator.
 */
#include "match/free_spot.hpp"

#include <array>

#include "match/match_observer.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/core/object.hpp"
#include "platform/core/random.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"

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
    // Widens before this try's draw: a draw made on try 80 already uses ±0.02, and the last spot
    // probed comes from about ±1.00.
    if ((n + 1) % 80 == 0)
      range += 0.01f;
    bool puckFound = false;
    // Each puck in a probe draws x and z again, so with two pucks the second draw is tried next.
    // Other colliders do not block. centre is built before these draws, so the spot returned is
    // the one probed.
    const auto consider = [&](const platform::Collider* collider) {
      if (collider == nullptr || !tags::IsPuck(collider->GetObject().Tag()))
        return;
      puckFound = true;
      x = random.Range(-range, range);
      z = random.Range(-range, range);
    };
    if (bufferSize > 0) {
      const size_t size = std::min(buffer.size(), static_cast<size_t>(bufferSize));
      const int found = physics.OverlapSphere(centre, r, std::span(buffer.data(), size));
      for (int i = 0; i < found; ++i)
        consider(buffer[static_cast<size_t>(i)].Get());
    } else {
      for (const auto& collider : physics.OverlapSphereAll(centre, r))
        consider(collider.Get());
    }
    if (!puckFound)
      return centre;
  }
  return std::nullopt;
}

std::optional<glm::vec3> ReturnToTable(platform::PhysicsSystem& physics, platform::Random& random,
                                       platform::Collider& puck, int bufferSize, MatchObserver* observer) {
  const std::optional<glm::vec3> spot = FindFreeSpotNearCentre(physics, random, puck, bufferSize);
  if (!spot)
    return std::nullopt;
  // The collider may sit on a child of the body's object; moving the body's object carries both.
  auto* body = puck.GetObject().GetComponentInParent<platform::RigidBody>();
  platform::Object& object = body != nullptr ? body->GetObject() : puck.GetObject();
  object.GetTransform().SetPosition(*spot);
  // Laid flat: a puck that lay tilted in a pocket, or landed on its edge, would otherwise stand
  // through the surface, and the board would push it out underneath.
  object.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
  if (body != nullptr)
    body->SetConstraints(platform::physics::Constraints::kFree);
  if (observer != nullptr)
    observer->OnReturned(object.Name(), spot->x, spot->z);
  return spot;
}

}  // namespace match
