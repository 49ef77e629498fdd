// The touch controller of a match: one finger drags the striker along the baseline (stepping over
// pucks), turns the rack before the opening shot, or turns the view (orbit and tilt); two fingers
// pinch to zoom. The camera-control objects move with the camera so that the camera glides and
// the stroke direction keep agreeing with the view the player has made. Every movement and distance
// of the fingers is taken in layout pixels (controls/gesture_scale.hpp), so the pixel limits and
// the steps below act the same on every screen.

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "controls/gesture_scale.hpp"
#include "controls/gesture_steps.hpp"
#include "controls/touch_controls.hpp"
#include "match/game_manager.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/render/camera.hpp"
#include "record/setting_values.hpp"

namespace controls {

using match::GameManager;
using match::kPlayerTurn;
using match::kRestHeight;
namespace tags = match::tags;
using platform::Object;
using platform::input::Touch;
using platform::input::TouchPhase;

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
/// Height of the tilt pivot (world units): just under the pieces' centres.
constexpr float kTiltPivotHeight = 2.6f;
/// How far ahead of verticalMovement the tilt pivot lies (world units).
constexpr float kTiltPivotAhead = 7.0f;
/// Largest finger movement taken in one frame (pixels): striker drag, and orbit or tilt.
constexpr float kMaxDragPixels = 100.0f;
constexpr float kMaxTurnPixels = 300.0f;
/// Pitch limits of the view (degrees below the horizon): no tilt down above, no tilt up below.
constexpr float kMaxPitch = 83.0f;
constexpr float kMinPitch = 15.0f;
/// Pinch zoom: how far dummyCamera may be from zoomController (world units).
constexpr float kZoomReach = 4.0f;
constexpr float kZoomGiveUp = 5.0f;
/// The overlap query's limit of colliders while the striker is dragged.
constexpr size_t kDragOverlapLimit = 9;

}  // namespace

void TouchControls::TouchManager(GameManager& manager) {
  platform::input::Input* input = manager.GetEngine().FindService<platform::input::Input>();
  if (input == nullptr) {
    if (!warnedNoInput_) {
      spdlog::warn(
          "TouchManager: no input service; provide a platform::input::Input to the engine for touches");
      warnedNoInput_ = true;
    }
    return;
  }
  const int count = input->TouchCount();
  const float scale = GestureScale(manager, input->ScreenSize());  // screen pixels per layout pixel
  if (count == 1) {
    const Touch& touch = input->GetTouch(0);
    if (touch.phase == TouchPhase::Began) {
      if (input->IsPointerOverUi(touch.fingerId))
        return;
      TouchBegan(manager, *input, touch);
    } else if (touch.phase == TouchPhase::Moved) {
      TouchMoved(manager, touch.deltaPosition / scale);
    }
  } else if (count == 0) {
    manager.moveCamera = false;
    manager.pucksTouched = false;
    manager.zoomDist = 0.0f;
    if (manager.strikerTouched) {
      manager.strikerTouched = false;
      if (manager.turn == kPlayerTurn) {
        if (Object* line = manager.strikerDir.Get())
          line->SetActive(true);
      }
    }
  } else if (count == 2) {
    Pinch(manager, input->GetTouch(0), input->GetTouch(1), scale);
  }
}

void TouchControls::TouchBegan(GameManager& manager, const platform::input::Input& input,
                               const Touch& touch) {
  manager.strikerTouched = false;
  if (!manager.moveStriker) {
    manager.moveCamera = true;
    return;
  }
  Object* cameraObject = manager.MainCamera();
  auto* camera = cameraObject != nullptr ? cameraObject->GetComponent<platform::render::Camera>() : nullptr;
  if (camera == nullptr) {
    manager.moveCamera = true;
    return;
  }
  const platform::render::Ray ray =
      platform::render::ScreenPointToRay(*camera, input.ScreenSize(), touch.position);
  const std::optional<platform::PhysicsHit> hit = manager.Physics().RayCast(ray.origin, ray.direction);
  platform::Collider* collider = hit ? hit->collider.Get() : nullptr;
  if (collider == nullptr) {
    manager.moveCamera = true;
    return;
  }
  const std::string& tag = collider->GetObject().Tag();
  if (tag == tags::kStriker) {
    manager.strikerTouched = true;
  } else if (manager.isBreak && manager.turn == kPlayerTurn && tags::IsPuck(tag)) {
    manager.pucksTouched = true;
  } else {
    manager.moveCamera = true;
  }
}

void TouchControls::TouchMoved(GameManager& manager, glm::vec2 delta) {
  const float k = record::TouchSensitivity(manager.Prefs()) * 0.5f;
  float dx = delta.x;
  const float dy = delta.y;
  if (manager.moveStriker && manager.strikerTouched) {
    DragStriker(manager, dx, k);
  } else if (manager.pucksTouched) {
    if (dx == 0.0f)
      return;
    if (Object* pucks = manager.allPucks.Get()) {
      const glm::vec3 e = pucks->GetTransform().EulerAngles();
      pucks->GetTransform().SetEulerAngles({e.x, e.y + k * dx / 10.0f, e.z});
    }
  } else if (manager.moveCamera) {
    if (std::abs(1.2f * dx) > std::abs(dy)) {
      dx = ClampPixels(dx, kMaxTurnPixels);
      if (dx == 0.0f)
        return;
      OrbitView(manager, 2.0f * k * dx / 50.0f);
    } else {
      const float v = ClampPixels(-dy, kMaxTurnPixels);
      if (v == 0.0f)
        return;
      TiltView(manager, 2.0f * k * v / 50.0f);
    }
  }
}

void TouchControls::DragStriker(GameManager& manager, float dx, float k) {
  if (Object* line = manager.strikerDir.Get())
    line->SetActive(false);
  Object* camera = manager.MainCamera();
  platform::RigidBody* body = manager.StrikerBody();
  if (camera == nullptr || body == nullptr)
    return;
  // A camera facing the far side sees the baseline mirrored: the striker still follows the finger.
  // The side is told by the camera's right, which is the screen's: for an upright camera it points
  // to −x exactly when its heading is more than 90 degrees from +z, and a tilt (about that axis)
  // leaves it as it is, also past straight down, where the heading read from the camera's angles
  // turns round.
  if (camera->GetTransform().Right().x < 0.0f)
    dx = -dx;
  dx = ClampPixels(dx, kMaxDragPixels);
  if (dx == 0.0f)
    return;
  Object& striker = body->GetObject();
  const glm::vec3 p = striker.GetTransform().Position();
  Object* end0 = manager.boundaries[0].Get();
  Object* end1 = manager.boundaries[1].Get();
  if (end0 == nullptr || end1 == nullptr)
    return;
  const float f =
      BaselineStep(manager.Physics(), p, k * dx / 100.0f, manager.StrikerRadius(),
                   end0->GetTransform().Position().x, end1->GetTransform().Position().x, kDragOverlapLimit);
  const glm::vec3 step{f, 0.0f, 0.0f};
  striker.GetTransform().TranslateWorld(step);
  MoveBy(manager.playerRegion, step);
  MoveBy(manager.followStriker, step);
  MoveBy(manager.verticalMovement, step);
  manager.StartRoutine(manager.followStrikerMet());
}

void TouchControls::OrbitView(GameManager& manager, float degrees) {
  Object* camera = manager.MainCamera();
  if (camera == nullptr)
    return;
  glm::vec3 viewPivot{0.0f, kRestHeight, 0.0f};
  if (platform::RigidBody* body = manager.StrikerBody(); manager.moveStriker && body != nullptr) {
    viewPivot = body->GetObject().GetTransform().Position();
  } else if (Object* region = manager.playerRegion.Get()) {
    const glm::vec3 r = region->GetTransform().Position();
    viewPivot = {r.x, kRestHeight, r.z};
  }
  const glm::vec3 homePivot{0.0f, kRestHeight, manager.orgPlayerRegion.z};
  camera->GetTransform().RotateAround(viewPivot, kUp, degrees);
  RotateAbout(manager.dummyCamera, homePivot, kUp, degrees);
  RotateAbout(manager.verticalMovement2, homePivot, kUp, degrees);
  RotateAbout(manager.zoomController, homePivot, kUp, degrees);
  RotateAbout(manager.followStriker, viewPivot, kUp, degrees);
  RotateAbout(manager.verticalMovement, viewPivot, kUp, degrees);
}

void TouchControls::TiltView(GameManager& manager, float degrees) {
  Object* camera = manager.MainCamera();
  Object* reference = manager.verticalMovement.Get();
  if (camera == nullptr || reference == nullptr)
    return;
  // The limits are tested on the pitch before the step; the step is not cut to them.
  const float pitch = camera->GetTransform().EulerAngles().x;
  if (!((degrees > 0.0f && pitch <= kMaxPitch) || (degrees < 0.0f && pitch >= kMinPitch)))
    return;
  const glm::vec3 m = reference->GetTransform().Position();
  const glm::vec3 g = reference->GetTransform().Forward();
  const glm::vec3 pivot{m.x + kTiltPivotAhead * g.x, kTiltPivotHeight, m.z + kTiltPivotAhead * g.z};
  const glm::vec3 axis = camera->GetTransform().Right();
  camera->GetTransform().RotateAround(pivot, axis, degrees);
  RotateAbout(manager.dummyCamera, pivot, axis, degrees);
  RotateAbout(manager.zoomController, pivot, axis, degrees);
  RotateAbout(manager.followStriker, pivot, axis, degrees);
}

void TouchControls::Pinch(GameManager& manager, const Touch& first, const Touch& second, float scale) {
  PinchStep(manager.zoomDist, first, second, scale, manager.GetEngine().GetTime().deltaTime,
            {.camera = manager.MainCamera(),
             .dummyCamera = manager.dummyCamera.Get(),
             .zoomController = manager.zoomController.Get(),
             .followStriker = manager.followStriker.Get(),
             .reach = kZoomReach,
             .giveUp = kZoomGiveUp});
}

}  // namespace controls
