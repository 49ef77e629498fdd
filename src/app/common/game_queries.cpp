#include "app/common/game_queries.hpp"

#include "match/game_manager.hpp"
#include "match/turn_camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"

namespace app {

match::GameManager* RunningMatch(platform::Engine& engine) {
  for (match::GameManager* manager : engine.CurrentScene().FindComponents<match::GameManager>()) {
    if (manager->IsActiveAndEnabled())
      return manager;
  }
  return nullptr;
}

match::TurnCamera* MenuSide(platform::Engine& engine) {
  auto found = engine.CurrentScene().FindComponents<match::TurnCamera>();
  return found.empty() ? nullptr : found.front();
}

platform::render::Camera* MainCamera(platform::Engine& engine) {
  for (platform::render::Camera* camera : engine.CurrentScene().FindComponents<platform::render::Camera>()) {
    if (camera->isMain)
      return camera;
  }
  return nullptr;
}

}  // namespace app
