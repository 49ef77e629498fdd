// The aim guide: one sweep test of the striker's shape along the stroke's direction, made again
// only when the striker, the direction or the pucks' rack moved, and two objects of its own shown
// where the sweep says.

#include "controls/aim_guide.hpp"

#include <cmath>

#include "controls/touch_controls.hpp"
#include "match/game_manager.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/render/line_renderer.hpp"
#include "record/setting_values.hpp"

namespace controls {

using match::GameManager;

std::optional<AimGuideSight> SightAlong(GameManager& manager, glm::vec3 direction) {
  platform::RigidBody* striker = manager.StrikerBody();
  const glm::vec3 flat(direction.x, 0.0f, direction.z);
  const float length = glm::length(flat);
  if (striker == nullptr || !(length > 0.0f))
    return std::nullopt;
  const glm::vec3 dir = flat / length;
  // The opponent's test (its copy of the striker swept the same way), except that the pockets'
  // trigger volumes are not in the way of a stroke; the board under the striker never is (a touch
  // that does not oppose the motion is no hit).
  platform::PhysicsQuery query;
  query.includeTriggers = false;
  const std::optional<platform::PhysicsHit> hit =
      manager.Physics().SweepTest(*striker, dir, platform::physics::kUnlimited, query);
  if (!hit)
    return std::nullopt;
  platform::RigidBody* met = hit->body.Get();
  // A rail, the board or any other still thing: nothing to show.
  if (met == nullptr || met == striker)
    return std::nullopt;
  const platform::Collider* collider = hit->collider.Get();
  if (collider != nullptr && collider->GetObject().HasTag(match::tags::kBoardBorder))
    return std::nullopt;
  AimGuideSight sight;
  sight.ghostCentre = striker->GetTransform().Position() + dir * hit->distance;
  sight.pieceCentre = met->GetTransform().Position();
  glm::vec3 centres = sight.pieceCentre - sight.ghostCentre;
  centres.y = 0.0f;
  const float apart = glm::length(centres);
  // Two discs lying on the board touch with their centres apart; a piece met right over or under
  // the striker (carried, or falling) gives no way to show.
  if (!(apart > 1e-6f))
    return std::nullopt;
  sight.pieceHeading = centres / apart;
  return sight;
}

namespace {

/// The controller on the guide's object that runs now, if any.
GameManager* RunningController(platform::Object& object) {
  for (GameManager* manager : object.GetComponents<GameManager>()) {
    if (manager->IsRunning())
      return manager;
  }
  return nullptr;
}

glm::vec4 AsVector(glm::quat q) {
  return {q.x, q.y, q.z, q.w};
}

}  // namespace

bool AimGuide::Key::Near(const Key& other) const {
  return glm::distance(striker, other.striker) <= 1e-4f &&
         glm::distance(direction, other.direction) <= 1e-5f && glm::distance(pucks, other.pucks) <= 1e-4f &&
         glm::distance(pucksTurn, other.pucksTurn) <= 1e-5f;
}

bool AimGuide::Wanted(const GameManager& manager) const {
  if (!manager.IsRunning() || manager.turn != match::kPlayerTurn || !manager.moveStriker)
    return false;
  if (manager.GetEngine().TimeScale() != 1.0f)
    return false;
  const platform::Object* line = manager.strikerDir.Get();
  if (line == nullptr || !line->ActiveInHierarchy())
    return false;
  return record::AimGuideOn(manager.Prefs(), manager.GetEngine().FindService<record::RunSettings>());
}

void AimGuide::Update() {
  GameManager* manager = RunningController(GetObject());
  if (manager == nullptr || !Wanted(*manager)) {
    Hide();
    return;
  }
  platform::RigidBody* striker = manager->StrikerBody();
  const std::optional<glm::vec3> direction = TouchControls::StrokeDirection(*manager);
  if (striker == nullptr || !direction) {
    Hide();
    return;
  }
  Key key;
  key.striker = striker->GetTransform().Position();
  key.direction = *direction;
  if (const platform::Object* pucks = manager->allPucks.Get()) {
    key.pucks = pucks->GetTransform().Position();
    key.pucksTurn = AsVector(pucks->GetTransform().Rotation());
  }
  if (!last_ || !last_->Near(key)) {
    last_ = key;
    sight_ = SightAlong(*manager, *direction);
    ++sweeps_;
  }
  if (sight_)
    Show(*sight_);
  else
    HideObjects();
}

void AimGuide::Hide() {
  // Shown again later, the table may have changed: sweep anew.
  last_.reset();
  sight_.reset();
  HideObjects();
}

void AimGuide::HideObjects() {
  for (platform::Object* object : {ghost.Get(), heading.Get()}) {
    if (object != nullptr && object->ActiveSelf())
      object->SetActive(false);
  }
}

void AimGuide::Show(const AimGuideSight& sight) {
  if (platform::Object* disc = ghost.Get()) {
    // Level, whatever the aim line it hangs under: the striker's own shape lying on the board.
    disc->GetTransform().SetPositionAndRotation(sight.ghostCentre, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!disc->ActiveSelf())
      disc->SetActive(true);
  }
  if (platform::Object* line = heading.Get()) {
    if (auto* renderer = line->GetComponent<platform::render::LineRenderer>()) {
      renderer->useWorldSpace = true;
      // Just above the piece's top, so the board and the piece do not hide it.
      const glm::vec3 lift(0.0f, 0.05f, 0.0f);
      renderer->SetPosition(0, sight.pieceCentre + lift);
      renderer->SetPosition(1, sight.pieceCentre + lift + sight.pieceHeading * kHeadingLength);
    }
    if (!line->ActiveSelf())
      line->SetActive(true);
  }
}

}  // namespace controls
