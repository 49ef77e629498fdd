#include "app/common/game_queries.hpp"

#include <spdlog/spdlog.h>

#include "content/mode_table.hpp"
#include "controls/tutorial_script2.hpp"
#include "match/game_manager.hpp"
#include "match/tags.hpp"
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

controls::TutorialScript2* RunningTutorial(platform::Engine& engine) {
  for (auto* tutorial : engine.CurrentScene().FindComponents<controls::TutorialScript2>()) {
    if (tutorial->IsRunning())
      return tutorial;
  }
  return nullptr;
}

match::GameManager* EnabledMatch(platform::Engine& engine) {
  // The controllers sit on the striker's root, above the collider that bears the tag.
  for (platform::Object* holder = engine.CurrentScene().FindWithTag(match::tags::kStriker); holder != nullptr;
       holder = holder->Parent()) {
    for (match::GameManager* controller : holder->GetComponents<match::GameManager>()) {
      if (controller->Enabled())
        return controller;
    }
  }
  return nullptr;
}

bool LaunchMode(platform::Engine& engine, std::string_view name) {
  const content::ModeEntry* mode = content::FindMode(name);
  if (mode == nullptr) {
    spdlog::error("no mode is called '{}'; cannot start a match", name);
    return false;
  }
  match::TurnCamera* menuSide = MenuSide(engine);
  if (menuSide == nullptr) {
    spdlog::error("the main scene has no menu side; cannot start a match");
    return false;
  }
  (menuSide->*mode->pick)();
  menuSide->startTurnMet();
  return true;
}

match::TurnCamera* MenuSide(platform::Engine& engine) {
  auto found = engine.CurrentScene().FindComponents<match::TurnCamera>();
  return found.empty() ? nullptr : found.front();
}

platform::render::Camera* MainCamera(platform::Engine& engine) {
  return platform::render::FindMainCamera(engine.CurrentScene());
}

}  // namespace app
