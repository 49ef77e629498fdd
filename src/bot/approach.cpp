#include "bot/approach.hpp"

#include <utility>
#include <vector>

#include "match/striker_carry.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics_scene/rigid_body.hpp"

namespace bot {

platform::Routine ApproachAndRest(platform::Engine& engine, platform::Ref<platform::RigidBody> striker,
                                  glm::vec3 spot, platform::physics::Constraints constraints,
                                  float restSeconds) {
  platform::RigidBody* body = striker.Get();
  if (body == nullptr)
    co_return;
  // Built without a braced list: GCC 12 cannot keep an initializer list's array in a coroutine.
  std::vector<glm::vec3> path(2, spot);
  path[0].y = body->GetTransform().Position().y;
  co_await match::CarryThrough(engine, striker, std::move(path));
  body = striker.Get();
  if (body == nullptr)
    co_return;
  body->GetTransform().SetPosition(spot);
  body->SetConstraints(constraints);
  co_await platform::Seconds(restSeconds);
}

}  // namespace bot
