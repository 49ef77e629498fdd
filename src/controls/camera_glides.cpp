// The camera glides of a match: following the dragged striker, sliding aside for an off-spot
// placement, and going home when the turn passes. They move the camera's position only.

#include <algorithm>

#include "controls/follow_glide.hpp"
#include "controls/touch_controls.hpp"
#include "match/game_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/glide.hpp"

namespace controls {

using match::GameManager;
using platform::Object;

platform::Routine FollowTarget(platform::Engine& engine, platform::Ref<Object> camera,
                               platform::Ref<Object> target, bool& following) {
  if (following)
    co_return;
  following = true;
  for (;;) {
    co_await platform::EndOfFrame();
    Object* mover = camera.Get();
    Object* goal = target.Get();
    if (mover == nullptr || goal == nullptr)
      break;
    const float fraction = std::min(1.0f, 4.0f * engine.GetTime().deltaTime);
    if (platform::GlideStep(mover->GetTransform(), goal->GetTransform().Position(), fraction))
      break;
  }
  following = false;
}

platform::Routine TouchControls::followStrikerMet(GameManager& manager) {
  Object* camera = manager.MainCamera();
  return FollowTarget(manager.GetEngine(), camera != nullptr ? camera->SelfRef() : platform::Ref<Object>{},
                      manager.followStriker, manager.isFollowingStriker);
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
