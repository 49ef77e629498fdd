#pragma once

#include <glm/glm.hpp>

#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"
#include "platform/physics/physics_types.hpp"

namespace platform {
class Engine;
class RigidBody;
}  // namespace platform

namespace bot {

/// How every stroke of the opponent (and of the test bench) begins: the approach from where the
/// striker is, across at its height to above `spot` and straight down onto it (carried as the
/// placement carries it, match::CarryThrough); then the striker is put exactly on `spot`, given
/// `constraints` and left to rest for `restSeconds` (game time). The caller checks that the striker
/// still exists before pushing it.
platform::Routine ApproachAndRest(platform::Engine& engine, platform::Ref<platform::RigidBody> striker,
                                  glm::vec3 spot, platform::physics::Constraints constraints,
                                  float restSeconds = 1.0f);

}  // namespace bot
