#include "match/striker_carry.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/glide.hpp"
#include "platform/physics_scene/rigid_body.hpp"

namespace match {

platform::Routine CarryThrough(platform::Engine& engine, platform::Ref<platform::RigidBody> body,
                               std::vector<glm::vec3> points) {
  for (const glm::vec3 target : points) {
    for (;;) {
      co_await platform::EndOfFrame();
      platform::RigidBody* carried = body.Get();
      if (carried == nullptr)
        co_return;
      const float fraction = std::clamp(10.0f * engine.GetTime().deltaTime, 0.0f, 1.0f);
      if (platform::GlideStep(carried->GetTransform(), target, fraction))
        break;
    }
  }
}

}  // namespace match
