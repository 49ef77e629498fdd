#include "match/striker_controller.hpp"

#include "platform/physics_scene/rigid_body.hpp"
#include "platform/render/camera.hpp"

namespace match {

platform::RigidBody* StrikerController::StrikerBody() const {
  return GetObject().GetComponentInParent<platform::RigidBody>();
}

platform::Object* StrikerController::MainCamera() {
  if (platform::Object* camera = mainCamera_.Get())
    return camera;
  platform::render::Camera* camera = platform::render::FindMainCamera(GetScene());
  if (camera == nullptr)
    return nullptr;
  mainCamera_ = camera->GetObject().SelfRef();
  return &camera->GetObject();
}

}  // namespace match
