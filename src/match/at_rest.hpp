#pragma once

#include <glm/glm.hpp>
#include <glm/gtx/norm.hpp>

#include "platform/physics_scene/rigid_body.hpp"

// When a body counts as at rest: the one test the shot's wait, the floor's return pass and the
// simulator's tools share.
namespace match {

/// A body is at rest when its linear velocity is shorter than this, in units/s.
inline constexpr float kRestSpeed = 0.00001f;
/// kRestSpeed squared, as AtRest compares it (the literal, not the product of two floats).
inline constexpr float kRestSpeedSquared = 1e-10f;

/// At rest: the velocity is shorter than kRestSpeed. A velocity with a non-finite part is not.
[[nodiscard]] inline bool AtRest(glm::vec3 velocity) {
  return glm::length2(velocity) < kRestSpeedSquared;
}

/// At rest: the body's linear velocity is shorter than kRestSpeed; its spin does not count.
[[nodiscard]] inline bool AtRest(const platform::RigidBody& body) {
  return AtRest(body.Velocity());
}

}  // namespace match
