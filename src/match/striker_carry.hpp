#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"

namespace platform {
class Engine;
class RigidBody;
}  // namespace platform

namespace match {

/// Carries `body` through `points` in turn, frame by frame: at the end of each frame it closes
/// 10 × (frame time in seconds) of the way left to the point (all of it from a frame time of 0.1 s
/// on) and is put exactly on the point once within 0.01 units of it. The position is set directly,
/// so the caller freezes the body first. Ends at once if the body goes; the caller checks it after.
/// The striker's placement and the opponent's approach both carry it this way.
platform::Routine CarryThrough(platform::Engine& engine, platform::Ref<platform::RigidBody> body,
                               std::vector<glm::vec3> points);

}  // namespace match
