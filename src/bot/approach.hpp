#pragma once

#include <array>
#include <glm/glm.hpp>

#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"
#include "platform/physics/physics_types.hpp"

namespace platform {
class Engine;
class RigidBody;
}  // namespace platform

namespace bot {

/// Carries the striker through the two points of `path`, frame by frame: each frame, after the
/// render, it closes 10 × (frame time in seconds) of the remaining way (all of it from a frame time
/// of 0.1 s on) and is put exactly on a point once within 0.01 units of it. The position is set
/// directly; the body stays as frozen as it was.
platform::Routine Approach(platform::Engine& engine, platform::Ref<platform::RigidBody> striker,
                           std::array<glm::vec3, 2> path);

/// How every stroke of the opponent (and of the test bench) begins: the approach from where the
/// striker is, across at its height to above `spot` and straight down onto it; then the striker is
/// put exactly on `spot`, given `constraints` and left to rest for `restSeconds` (game time). The
/// caller checks that the striker still exists before pushing it.
platform::Routine ApproachAndRest(platform::Engine& engine, platform::Ref<platform::RigidBody> striker,
                                  glm::vec3 spot, platform::physics::Constraints constraints,
                                  float restSeconds = 1.0f);

}  // namespace bot
