#include "controls/tutorial_script2.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "controls/aim_line.hpp"
#include "controls/follow_glide.hpp"
#include "controls/gesture_scale.hpp"
#include "controls/gesture_steps.hpp"
#include "match/striker_features.hpp"
#include "match/striker_refs.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/object_walk.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"
#include "record/pref_keys.hpp"
#include "record/setting_values.hpp"

namespace controls {

using platform::Object;
using platform::input::Touch;
using platform::input::TouchPhase;
namespace tags = match::tags;

namespace {

constexpr glm::vec3 kUpAxis{0.0f, 1.0f, 0.0f};
/// Largest finger movement taken in one frame (layout pixels): the striker drag, and the view turn.
constexpr float kMaxStrikerPixels = 100.0f;
constexpr float kMaxViewPixels = 300.0f;
/// The pinch: the resting camera pose stays within this of the zoom anchor, both ways.
constexpr float kTutorialZoomReach = 5.0f;

void Show(const platform::Ref<Object>& ref, bool shown) {
  if (Object* object = ref.Get(); object != nullptr && object->ActiveSelf() != shown)
    object->SetActive(shown);
}

platform::ui::Slider* SliderOf(const platform::Ref<Object>& ref) {
  Object* object = ref.Get();
  return object != nullptr ? object->GetComponentInChildren<platform::ui::Slider>(true) : nullptr;
}

bool Moving(const platform::RigidBody& body) {
  return glm::length(body.Velocity()) >= TutorialScript2::kRestSpeed;
}

}  // namespace

// ---- Activation -----------------------------------------------------------------------------

void TutorialScript2::Start() {
  platform::Scene& scene = GetScene();
  if (Object* refsObject = scene.FindWithTag(tags::kDummyStrikerRefs)) {
    if (auto* refs = refsObject->GetComponent<match::StrikerRefs>()) {
      speedSlider = refs->speedSliderTut;
      hand1 = refs->hand1;
      hand2 = refs->hand2;
      hand3 = refs->hand3;
      hand4 = refs->hand4;
      hand5 = refs->hand5;
      hand6 = refs->hand6;
      tutorialInfo = refs->tutorialInfo;
      tutorialCanvas = refs->tutorialCanvas;
      tutorialPanel = refs->tutorialPanel;
      gameCanvas = refs->gameCanvas;
      gamePanel = refs->gamePanel;
      // The striker's picture on the tutorial slider's handle.
      if (auto* handle = refs->sliderHandle2.Get()) {
        if (auto* features = GetObject().GetComponentInParent<match::StrikerFeatures>())
          handle->sprite = features->img;
      }
    }
  } else {
    spdlog::error("tutorial: no match screen (tag \"DummyStrikerRefs\") in the scene; it shows no hints");
  }
  if (Object* pucks = scene.FindWithTag(tags::kAllPucks))
    allPucks = pucks->SelfRef();

  // The board's parts, depth-first.
  if (Object* board = scene.FindWithTag(tags::kFullBoard)) {
    size_t boundaryEntry = 0;
    size_t cameraControl = 0;
    platform::Ref<Object>* const cameraFields[] = {&dummyCamera, &zoomController, &followStriker};
    platform::ForEachActiveInTree(*board, [&](Object& object) {
      if (object.HasTag(tags::kPlayerRegion)) {
        playerRegion = object.SelfRef();
      } else if (object.HasTag(tags::kBoundaries)) {
        platform::ForEachActiveInTree(object, [&](Object& end) {
          if (!end.HasTag(tags::kBoundaries) && boundaryEntry < boundaries.size())
            boundaries[boundaryEntry++] = end.SelfRef();
        });
      } else if (object.HasTag(tags::kCameraControls)) {
        platform::ForEachActiveInTree(object, [&](Object& control) {
          if (!control.HasTag(tags::kCameraControls) && cameraControl < std::size(cameraFields))
            *cameraFields[cameraControl++] = control.SelfRef();
        });
      }
    });
  } else {
    spdlog::error("tutorial: no board (tag \"FullBoard\") in the scene; the table templates are broken");
  }
  if (auto* line = GetObject().GetComponentInChildren<platform::render::LineRenderer>(true))
    strikerDir = line->GetObject().SelfRef();

  Show(tutorialCanvas, true);
  Show(gameCanvas, true);
  Show(tutorialPanel, true);
  Show(gamePanel, false);

  if (platform::RigidBody* body = StrikerBody()) {
    if (Object* region = playerRegion.Get())
      body->SetPosition(region->GetTransform().Position());
    body->SetConstraints(platform::physics::Constraints::kUpright);
  }
  SetArrowLength();
}

void TutorialScript2::SetArrowLength() {
  TileAimArrows(movingArrow);
}

// ---- Every frame ----------------------------------------------------------------------------

void TutorialScript2::Update() {
  ShowHint();
  TouchManager();
  ShowStrikerDirection();
}

std::optional<std::string_view> TutorialScript2::CurrentHint() const {
  switch (tutorialCount) {
    case 0:
      return strikerTouched ? std::nullopt : std::optional(kMoveStrikerText);
    case 1:
      return pucksTouched ? std::nullopt : std::optional(kTurnRackText);
    case 2:
      return moveCamera ? std::nullopt : std::optional(kTurnViewText);
    case 3:
      return zoomDist != 0.0f ? std::nullopt : std::optional(kZoomText);
    case 4:
      return moveStriker ? std::optional(kStrokeText) : std::nullopt;
    default:
      return std::nullopt;
  }
}

void TutorialScript2::ShowHint() {
  const std::optional<std::string_view> hint = CurrentHint();
  if (!hint)
    return;
  switch (tutorialCount) {
    case 0:
      Show(hand1, true);
      break;
    case 1:
      Show(hand2, true);
      break;
    case 2:
      Show(hand3, true);
      break;
    case 3:
      Show(hand4, true);
      Show(hand5, true);
      break;
    case 4:
      Show(hand4, false);
      Show(hand5, false);
      Show(hand6, true);
      Show(speedSlider, true);
      break;
    default:
      break;
  }
  Show(tutorialInfo, true);
  if (Object* info = tutorialInfo.Get()) {
    auto* label = info->GetComponentInChildren<platform::ui::TextLabel>(true);
    if (label != nullptr && label->text != *hint)
      label->text = std::string(*hint);
  }
}

void TutorialScript2::ShowStrikerDirection() {
  Object* line = strikerDir.Get();
  Object* camera = MainCamera();
  if (line == nullptr || !line->ActiveInHierarchy() || camera == nullptr)
    return;
  // The camera's horizontal view, which is where the stroke goes.
  const glm::vec3 f = camera->GetTransform().Forward();
  PointAimLine(*line, {f.x, f.z}, static_cast<float>(kAimLineLength));
}

// ---- The gestures ---------------------------------------------------------------------------

void TutorialScript2::TouchManager() {
  platform::input::Input* input = GetEngine().FindService<platform::input::Input>();
  if (input == nullptr) {
    if (!warnedNoInput_) {
      spdlog::warn("tutorial: no input service; provide a platform::input::Input to the engine for touches");
      warnedNoInput_ = true;
    }
    return;
  }
  const int count = input->TouchCount();
  const float scale = GestureScale(speedSlider.Get(), input->ScreenSize());  // screen pixels per layout pixel
  if (count == 1) {
    const Touch& touch = input->GetTouch(0);
    if (touch.phase == TouchPhase::Began) {
      if (input->IsPointerOverUi(touch.fingerId))
        return;
      TouchBegan(*input, touch);
    } else if (touch.phase == TouchPhase::Moved) {
      TouchMoved(touch.deltaPosition / scale);
    }
  } else if (count == 0) {
    AdvanceStep();
    moveCamera = false;
    pucksTouched = false;
    zoomDist = 0.0f;
    if (strikerTouched && moveStriker) {
      strikerTouched = false;
      Show(strikerDir, true);
    }
  } else if (count == 2 && tutorialCount >= 3) {
    const Touch& first = input->GetTouch(0);
    const Touch& second = input->GetTouch(1);
    if (first.phase == TouchPhase::Began || second.phase == TouchPhase::Began) {
      Show(hand4, false);
      Show(hand5, false);
    }
    PinchStep(zoomDist, first, second, scale, GetEngine().GetTime().deltaTime,
              {.camera = MainCamera(),
               .dummyCamera = dummyCamera.Get(),
               .zoomController = zoomController.Get(),
               .followStriker = followStriker.Get(),
               .reach = kTutorialZoomReach,
               .giveUp = kTutorialZoomReach});
  }
}

void TutorialScript2::AdvanceStep() {
  // Each step's gesture, once its finger has gone, opens the next step.
  const bool done = (tutorialCount == 0 && strikerTouched) || (tutorialCount == 1 && pucksTouched) ||
                    (tutorialCount == 2 && moveCamera) || (tutorialCount == 3 && zoomDist != 0.0f);
  if (done)
    ++tutorialCount;
}

void TutorialScript2::TouchBegan(const platform::input::Input& input, const Touch& touch) {
  strikerTouched = false;
  Object* cameraObject = MainCamera();
  auto* camera = cameraObject != nullptr ? cameraObject->GetComponent<platform::render::Camera>() : nullptr;
  auto* physics = GetEngine().FindService<platform::PhysicsSystem>();
  platform::Collider* collider = nullptr;
  if (camera != nullptr && physics != nullptr) {
    const platform::render::Ray ray =
        platform::render::ScreenPointToRay(*camera, input.ScreenSize(), touch.position);
    const std::optional<platform::PhysicsHit> hit = physics->RayCast(ray.origin, ray.direction);
    collider = hit ? hit->collider.Get() : nullptr;
  }
  const std::string* tag = collider != nullptr ? &collider->GetObject().Tag() : nullptr;
  if (tag != nullptr && *tag == tags::kStriker) {
    strikerTouched = true;
    Show(hand1, false);
  } else if (tag != nullptr && tutorialCount >= 1 && tags::IsPuck(*tag)) {
    pucksTouched = true;
    Show(hand2, false);
  } else if (tutorialCount >= 2) {
    moveCamera = true;
    Show(hand3, false);
  }
}

void TutorialScript2::TouchMoved(glm::vec2 delta) {
  platform::Prefs* prefs = GetEngine().FindService<platform::Prefs>();
  const float k = (prefs != nullptr ? record::TouchSensitivity(*prefs) : 1.0f) * 0.5f;
  if (strikerTouched) {
    DragStriker(delta.x, k);
  } else if (pucksTouched) {
    if (delta.x == 0.0f)
      return;
    if (Object* pucks = allPucks.Get()) {
      const glm::vec3 e = pucks->GetTransform().EulerAngles();
      pucks->GetTransform().SetEulerAngles({e.x, e.y + k * delta.x / 10.0f, e.z});
    }
  } else if (moveCamera) {
    // Always the sideways orbit, for a movement in any direction: there is no tilt here.
    const float dx = ClampPixels(delta.x, kMaxViewPixels);
    if (dx != 0.0f)
      OrbitView(2.0f * k * dx / 50.0f);
  }
}

void TutorialScript2::DragStriker(float dx, float k) {
  Show(strikerDir, false);
  platform::RigidBody* body = StrikerBody();
  auto* physics = GetEngine().FindService<platform::PhysicsSystem>();
  Object* end0 = boundaries[0].Get();
  Object* end1 = boundaries[1].Get();
  if (body == nullptr || physics == nullptr || end0 == nullptr || end1 == nullptr)
    return;
  Object& striker = body->GetObject();
  // Seen from the far side the baseline is mirrored; the striker's own heading tells the side here.
  const float yaw = striker.GetTransform().EulerAngles().y;
  if (yaw > 90.0f && 360.0f - yaw > 90.0f)
    dx = -dx;
  dx = ClampPixels(dx, kMaxStrikerPixels);
  if (dx == 0.0f)
    return;
  const glm::vec3 p = striker.GetTransform().Position();
  const float f =
      BaselineStep(*physics, p, k * dx / 50.0f, match::StrikerRadiusOf(GetObject()),
                   end0->GetTransform().Position().x, end1->GetTransform().Position().x, std::nullopt);
  const glm::vec3 step{f, 0.0f, 0.0f};
  striker.GetTransform().TranslateWorld(step);
  MoveBy(playerRegion, step);
  MoveBy(followStriker, step);
  StartRoutine(followStrikerMet());
}

void TutorialScript2::OrbitView(float degrees) {
  Object* camera = MainCamera();
  if (camera == nullptr)
    return;
  glm::vec3 viewPivot = kHomePivot;
  if (platform::RigidBody* body = StrikerBody(); moveStriker && body != nullptr) {
    viewPivot = body->GetObject().GetTransform().Position();
  } else if (Object* region = playerRegion.Get()) {
    const glm::vec3 r = region->GetTransform().Position();
    viewPivot = {r.x, match::kRestHeight, r.z};
  }
  camera->GetTransform().RotateAround(viewPivot, kUpAxis, degrees);
  RotateAbout(dummyCamera, kHomePivot, kUpAxis, degrees);
  RotateAbout(zoomController, kHomePivot, kUpAxis, degrees);
  RotateAbout(followStriker, viewPivot, kUpAxis, degrees);
}

platform::Routine TutorialScript2::followStrikerMet() {
  Object* camera = MainCamera();
  return FollowTarget(GetEngine(), camera != nullptr ? camera->SelfRef() : platform::Ref<Object>{},
                      followStriker, isFollowingStriker);
}

// ---- The stroke and the end -----------------------------------------------------------------

void TutorialScript2::PlayerStrike() {
  platform::ui::Slider* slider = SliderOf(speedSlider);
  const float v = slider != nullptr ? slider->Value() : 0.0f;
  if (!IsRunning() || v == 0.0f)
    return;
  moveStriker = false;
  tutorialCount = kStrokePlayed;
  // Along the camera's view in the table's plane, as long as that view's horizontal part: the
  // tutorial slider's range is set so that this is the match's stroke at the same pull.
  if (Object* camera = MainCamera(); camera != nullptr) {
    if (platform::RigidBody* body = StrikerBody()) {
      const glm::vec3 f = camera->GetTransform().Forward();
      body->AddForce(v * glm::vec3(f.x, 0.0f, f.z));
    }
  }
  StartRoutine(WaitForAllCoinsToStop());
  Show(strikerDir, false);
  Show(speedSlider, false);
  if (slider != nullptr)
    slider->SetValue(0.0f);
}

platform::Routine TutorialScript2::WaitForAllCoinsToStop() {
  co_await platform::Seconds(1.0f);
  for (;;) {
    bool moving = false;
    if (platform::RigidBody* striker = StrikerBody(); striker != nullptr && Moving(*striker)) {
      moving = true;
    } else if (Object* pucks = allPucks.Get()) {
      const auto bodies = pucks->GetComponentsInChildren<platform::RigidBody>(false);
      moving = std::any_of(bodies.begin(), bodies.end(), [](const platform::RigidBody* body) {
        return body->IsActiveAndEnabled() && Moving(*body);
      });
    }
    co_await platform::Seconds(1.0f);
    if (!moving)
      break;
  }
  AllCoinsStopped();
}

void TutorialScript2::AllCoinsStopped() {
  if (platform::Prefs* prefs = GetEngine().FindService<platform::Prefs>())
    record::SetPref(*prefs, record::kTutorial, 1);
  Show(tutorialInfo, false);
  Object* canvas = gameCanvas.Get();
  auto* exit = canvas != nullptr ? canvas->GetComponent<match::MenuReturn>() : nullptr;
  if (exit == nullptr) {
    spdlog::error("tutorial: the match screen has no way back to the menu; the tutorial stays on the table");
    return;
  }
  exit->OnClickMenu();
}

}  // namespace controls
