// The camera glides of a match: following the dragged striker, sliding aside for an off-spot
// placement, and going home when the turn passes. They move the camera's position only.

#include <algorithm>

#include "match/game_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"

namespace match {

using platform::Object;

Object* GameManager::MainCamera() {
  if (Object* camera = mainCamera_.Get())
    return camera;
  for (platform::render::Camera* camera : GetScene().FindComponents<platform::render::Camera>()) {
    if (camera->isMain) {
      mainCamera_ = camera->GetObject().SelfRef();
      return &camera->GetObject();
    }
  }
  return nullptr;
}

namespace {

/// One step of a glide toward `target`: true once the camera has arrived (and been put on it).
bool GlideStep(Object& camera, glm::vec3 target, float fraction) {
  const glm::vec3 p = camera.GetTransform().Position();
  const glm::vec3 next = p + (target - p) * fraction;
  if (glm::distance(next, target) < 0.01f) {
    camera.GetTransform().SetPosition(target);
    return true;
  }
  camera.GetTransform().SetPosition(next);
  return false;
}

}  // namespace

platform::Routine GameManager::followStrikerMet() {
  if (isFollowingStriker)
    co_return;
  isFollowingStriker = true;
  for (;;) {
    co_await platform::EndOfFrame();
    Object* camera = MainCamera();
    Object* target = followStriker.Get();
    if (camera == nullptr || target == nullptr)
      break;
    const float fraction = std::min(1.0f, 4.0f * GetEngine().GetTime().deltaTime);
    if (GlideStep(*camera, target->GetTransform().Position(), fraction))
      break;
  }
  isFollowingStriker = false;
}

platform::Routine GameManager::TranslateCam() {
  co_await platform::Seconds(0.01f);
  for (;;) {
    Object* camera = MainCamera();
    Object* target = followStriker.Get();
    if (camera == nullptr || target == nullptr)
      co_return;
    if (GlideStep(*camera, target->GetTransform().Position(), 0.05f))
      co_return;
    co_await platform::Seconds(0.01f);
  }
}

platform::Routine GameManager::ResetCam() {
  if (Object* region = playerRegion.Get())
    region->GetTransform().SetPosition(orgPlayerRegion);
  if (Object* follow = followStriker.Get(); follow != nullptr && dummyCamera) {
    follow->GetTransform().SetPosition(dummyCamera->GetTransform().Position());
  }
  if (Object* tilt = verticalMovement.Get(); tilt != nullptr && verticalMovement2) {
    tilt->GetTransform().SetPosition(verticalMovement2->GetTransform().Position());
  }
  co_await platform::Seconds(0.01f);
  for (;;) {
    Object* camera = MainCamera();
    Object* target = dummyCamera.Get();
    if (camera == nullptr || target == nullptr)
      co_return;
    if (GlideStep(*camera, target->GetTransform().Position(), 0.1f))
      co_return;
    co_await platform::Seconds(0.01f);
  }
}

}  // namespace match
