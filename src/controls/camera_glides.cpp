// The camera glides of a match: following the dragged striker, sliding aside for an off-spot
// placement, and going home when the turn passes. They move the camera's position only.

#include <algorithm>

#include "controls/touch_controls.hpp"
#include "match/game_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/glide.hpp"

namespace controls {

using match::GameManager;
using platform::Object;

platform::Routine TouchControls::followStrikerMet(GameManager& manager) {
  if (manager.isFollowingStriker)
    co_return;
  manager.isFollowingStriker = true;
  for (;;) {
    co_await platform::EndOfFrame();
    Object* camera = manager.MainCamera();
    Object* target = manager.followStriker.Get();
    if (camera == nullptr || target == nullptr)
      break;
    const float fraction = std::min(1.0f, 4.0f * manager.GetEngine().GetTime().deltaTime);
    if (platform::GlideStep(camera->GetTransform(), target->GetTransform().Position(), fraction))
      break;
  }
  manager.isFollowingStriker = false;
}

platform::Routine TouchControls::TranslateCam(GameManager& manager) {
  co_await platform::Seconds(0.01f);
  for (;;) {
    Object* camera = manager.MainCamera();
    Object* target = manager.followStriker.Get();
    if (camera == nullptr || target == nullptr)
      co_return;
    if (platform::GlideStep(camera->GetTransform(), target->GetTransform().Position(), 0.05f))
      co_return;
    co_await platform::Seconds(0.01f);
  }
}

platform::Routine TouchControls::ResetCam(GameManager& manager) {
  if (Object* region = manager.playerRegion.Get())
    region->GetTransform().SetPosition(manager.orgPlayerRegion);
  if (Object* follow = manager.followStriker.Get(); follow != nullptr && manager.dummyCamera) {
    follow->GetTransform().SetPosition(manager.dummyCamera->GetTransform().Position());
  }
  if (Object* tilt = manager.verticalMovement.Get(); tilt != nullptr && manager.verticalMovement2) {
    tilt->GetTransform().SetPosition(manager.verticalMovement2->GetTransform().Position());
  }
  co_await platform::Seconds(0.01f);
  for (;;) {
    Object* camera = manager.MainCamera();
    Object* target = manager.dummyCamera.Get();
    if (camera == nullptr || target == nullptr)
      co_return;
    if (platform::GlideStep(camera->GetTransform(), target->GetTransform().Position(), 0.1f))
      co_return;
    co_await platform::Seconds(0.01f);
  }
}

}  // namespace controls
