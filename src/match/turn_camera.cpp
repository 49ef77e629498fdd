#include "match/turn_camera.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <functional>

#include "match/equipment_choice.hpp"
#include "match/pocket_script.hpp"
#include "match/striker_controller.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/glide.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/opacity_group.hpp"
#include "record/leader_board_script.hpp"
#include "record/pref_keys.hpp"
#include "record/setting_values.hpp"

namespace match {

using platform::Object;

namespace {

/// A chosen catalogue index, or 0 (with a message) when the choice names one that does not exist.
const platform::Template& Chosen(const std::vector<platform::Template>& catalogue, int index,
                                 const char* what) {
  assert(!catalogue.empty() && "TurnCamera: a catalogue is empty; the main scene must set all three");
  if (index < 0 || static_cast<size_t>(index) >= catalogue.size()) {
    spdlog::warn("chosen {} index {} is not in the catalogue (0 to {}); using the first", what, index,
                 catalogue.size() - 1);
    return catalogue.front();
  }
  return catalogue[static_cast<size_t>(index)];
}

/// Normalised linear interpolation of rotations, along the shorter way round.
glm::quat Nlerp(glm::quat from, glm::quat to, float t) {
  if (glm::dot(from, to) < 0.0f)
    to = -to;
  return glm::normalize(from * (1.0f - t) + to * t);
}

}  // namespace

bool TurnCamera::FirstRunOnPhone() const {
  platform::Prefs* prefs = GetEngine().FindService<platform::Prefs>();
  return prefs != nullptr && record::GetPref(*prefs, record::kTutorial) == 0 &&
         GetEngine().Platform().IsAndroid();
}

void TurnCamera::OnEnable() {
  platform::Engine& engine = GetEngine();
  platform::Prefs* prefs = engine.FindService<platform::Prefs>();
  assert(prefs != nullptr && "TurnCamera needs the preferences store as an engine service");
  record::LeaderBoardScript::SubmitString(engine, "MENU LOADED");
  StartRoutine(CheckPanelAlpha());
  PocketScript::ResetCounters();
  platform::Scene& scene = GetScene();
  if (allBoards.empty() || strikers.empty() || puckSets.empty()) {
    spdlog::error("TurnCamera: the table catalogues are not set; no table is built");
    return;
  }
  // A tool's own choice for its run wins over the player's, which it leaves stored as it is.
  const EquipmentChoice* toolChoice = engine.FindService<EquipmentChoice>();
  const auto pick = [&](std::optional<int> EquipmentChoice::*field, record::IntPrefKey key) {
    return toolChoice != nullptr && (toolChoice->*field) ? *(toolChoice->*field)
                                                         : record::GetPref(*prefs, key);
  };
  scene.Clone(Chosen(allBoards, pick(&EquipmentChoice::board, record::kMyCarromBoard), "board"));
  StartRoutine(SetUpBoard());
  const platform::Template& strikerTemplate =
      Chosen(strikers, pick(&EquipmentChoice::striker, record::kMyStriker), "striker");
  striker = scene.Clone(strikerTemplate).SelfRef();
  MakeDummyStriker(scene, strikerTemplate);
  scene.Clone(Chosen(puckSets, pick(&EquipmentChoice::puckSet, record::kMyPuckSet), "puck set"));
  rotateCamera = StartRoutine(verticalMovement());
  if (FirstRunOnPhone()) {
    if (Object* menu = menuCanvas.Get())
      menu->SetActive(false);
    showTutorial = true;
    startTurnMet();
  }
}

Object& TurnCamera::MakeDummyStriker(platform::Scene& scene, const platform::Template& strikerTemplate) {
  Object& dummy = scene.Clone(strikerTemplate, kDummyStrikerSpawn, glm::quat(1, 0, 0, 0));
  const auto removeAll = [&dummy]<class T>() {
    for (T* component : dummy.GetComponentsInChildren<T>(true))
      component->Remove();
  };
  removeAll.operator()<platform::render::MeshRenderer>();
  removeAll.operator()<StrikerController>();  // the mode controllers and the tutorial
  removeAll.operator()<platform::audio::AudioSource>();
  if (auto* body = dummy.GetComponentInParent<platform::RigidBody>()) {
    body->SetConstraints(platform::physics::Constraints::kFrozen);
  }
  dummy.SetTag(std::string(tags::kDummyStriker));
  for (platform::Collider* collider : dummy.GetComponentsInChildren<platform::Collider>(true)) {
    if (collider->GetObject().HasTag(tags::kStriker))
      collider->GetObject().SetTag(std::string(tags::kUntagged));
  }
  return dummy;
}

platform::Routine TurnCamera::SetUpBoard() {
  co_await platform::EndOfFrame();
  platform::Prefs* prefs = GetEngine().FindService<platform::Prefs>();
  platform::PhysicsSystem* physics = GetEngine().FindService<platform::PhysicsSystem>();
  if (prefs == nullptr || physics == nullptr || boardPhysics.IsNull())
    co_return;
  physics->World().SetFriction(boardPhysics, record::BoardSmoothness(*prefs));
}

void TurnCamera::startTurnMet() {
  if (gliding_)
    return;
  gliding_ = true;
  // The mode is picked: the menu goes away while the camera glides down to the table.
  if (Object* menu = menuCanvas.Get())
    menu->SetActive(false);
  StartRoutine(RotateCamera());
}

void TurnCamera::OnClickTutorial() {
  showTutorial = true;
  startTurnMet();
}

platform::Routine TurnCamera::RotateCamera() {
  if (rotateCamera) {
    StopRoutine(rotateCamera);
    rotateCamera = {};
  }
  // The table is looked up once the frame is over: on a phone's first run the glide starts as the
  // scene comes up, before the table just cloned can be found in it.
  co_await platform::EndOfFrame();
  platform::Scene& scene = GetScene();
  Object* playing = nullptr;
  if (Object* tagged = scene.FindWithTag(tags::kStriker)) {
    if (auto* body = tagged->GetComponentInParent<platform::RigidBody>())
      playing = &body->GetObject();
  }
  if (Object* board = scene.FindWithTag(tags::kFullBoard)) {
    for (Object* controls : board->GetScene().FindAllWithTag(tags::kCameraControls)) {
      if (!board->IsSelfOrAncestorOf(*controls))
        continue;
      // Its first descendant not tagged "CameraControls", depth-first.
      std::function<Object*(Object&)> first = [&](Object& object) -> Object* {
        for (size_t i = 0; i < object.ChildCount(); ++i) {
          Object& child = object.Child(i);
          if (!child.ActiveSelf())
            continue;
          if (!child.HasTag(tags::kCameraControls))
            return &child;
          if (Object* found = first(child))
            return found;
        }
        return nullptr;
      };
      if (Object* found = first(*controls))
        dummyCamera = found->SelfRef();
    }
  }
  const platform::Ref<Object> strikerRef = playing != nullptr ? playing->SelfRef() : platform::Ref<Object>{};
  for (;;) {
    Object* target = dummyCamera.Get();
    if (target == nullptr)
      break;
    platform::Transform& camera = GetTransform();
    const float frame = GetEngine().GetTime().deltaTime;
    const glm::quat goal = target->GetTransform().Rotation();
    if (platform::GlideStep(camera, target->GetTransform().Position(), std::clamp(3.0f * frame, 0.0f, 1.0f),
                            0.01f, platform::GlideSnap::kWithin)) {
      camera.SetRotation(goal);
      break;
    }
    camera.SetRotation(Nlerp(camera.Rotation(), goal, std::min(1.0f, 3.0f * frame)));
    co_await platform::EndOfFrame();
  }
  // Enable the chosen mode's controller. Should several flags be set, the first in the order of
  // modeLaunches wins, and only its flag is cleared; with none set no controller is enabled.
  if (Object* object = strikerRef.Get()) {
    for (const ModeLaunch& mode : modeLaunches) {
      if (mode.flag == nullptr || !(this->*mode.flag))
        continue;
      this->*mode.flag = false;
      if (StrikerController* controller = mode.controllerOn ? mode.controllerOn(*object) : nullptr)
        controller->SetEnabled(true);
      break;
    }
  }
  gliding_ = false;
  SetEnabled(false);
}

platform::Routine TurnCamera::CheckPanelAlpha() {
  co_await platform::EndOfFrame();
  for (;;) {
    Object* overlay = transitionCanvas.Get();
    platform::ui::OpacityGroup* group =
        overlay != nullptr ? overlay->GetComponentInChildren<platform::ui::OpacityGroup>() : nullptr;
    if (overlay == nullptr || !overlay->ActiveInHierarchy() || (group != nullptr && group->alpha == 0.0f)) {
      // Once a mode is picked the menu has been left for good: a tool that picks one before the
      // cover has faded (as the simulator does) gets no menu over its match.
      const bool modePicked = gliding_ || !Enabled();
      if (!FirstRunOnPhone() && !modePicked) {
        if (Object* menu = menuCanvas.Get())
          menu->SetActive(true);
      }
      if (overlay != nullptr)
        overlay->SetActive(false);
      co_await platform::Seconds(1.0f);
      if (Object* fps = fpsCounter.Get())
        fps->SetActive(true);
      co_return;
    }
    co_await platform::EndOfFrame();
  }
}

platform::Routine TurnCamera::verticalMovement() {
  for (;;) {
    co_await platform::EndOfFrame();
    GetTransform().RotateAround({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.05f);
  }
}

}  // namespace match
