#include "bot/approach.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/physics_scene/rigid_body.hpp"

namespace bot {

platform::Routine Approach(platform::Engine& engine, platform::Ref<platform::RigidBody> striker,
                           std::array<glm::vec3, 2> path) {
  for (const glm::vec3 target : path) {
    for (;;) {
      co_await platform::EndOfFrame();
      platform::RigidBody* body = striker.Get();
      if (body == nullptr)
        co_return;
      const glm::vec3 p = body->GetTransform().Position();
      const float t = std::clamp(10.0f * engine.GetTime().deltaTime, 0.0f, 1.0f);
      const glm::vec3 next = p + (target - p) * t;
      if (glm::distance(next, target) < 0.01f) {
        body->GetTransform().SetPosition(target);
        break;
      }
      body->GetTransform().SetPosition(next);
    }
  }
}

platform::Routine ApproachAndRest(platform::Engine& engine, platform::Ref<platform::RigidBody> striker,
                                  glm::vec3 spot, platform::physics::Constraints constraints,
                                  float restSeconds) {
  platform::RigidBody* body = striker.Get();
  if (body == nullptr)
    co_return;
  co_await Approach(engine, striker, {glm::vec3(spot.x, body->GetTransform().Position().y, spot.z), spot});
  body = striker.Get();
  if (body == nullptr)
    co_return;
  body->GetTransform().SetPosition(spot);
  body->SetConstraints(constraints);
  co_await platform::Seconds(restSeconds);
}

}  // namespace bot
