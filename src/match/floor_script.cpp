#include "match/floor_script.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "match/at_rest.hpp"
#include "match/forced_rest.hpp"
#include "match/free_spot.hpp"
#include "match/match_observer.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"

namespace match {

using platform::physics::Constraints;

namespace {

/// A body this far below the floor's top, or this far into a wall, has left the room (units).
constexpr float kBeyondRoom = 0.5f;
/// Above the frame's top by up to this (units) counts as lying or rolling on the frame; higher up
/// a piece is flying over it.
constexpr float kOnFrameReach = 0.5f;
/// A puck's centre this far under the surface (units) is inside the board, where only a puck falling
/// into a pocket goes; from then on it counts as under the surface until its centre is back above
/// the surface (a puck stuck on its edge in a hole, short of the sensor plate, wobbled about
/// 0.1 to 0.2 under the surface for a minute at 0.7 units/s).
constexpr float kUnderSurfaceDepth = 0.05f;

bool IsFinite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// The larger of |x| and |z|: how far out from the board's centre a point is, in the square's terms.
float SquareReach(glm::vec3 at) {
  return std::max(std::abs(at.x), std::abs(at.z));
}

}  // namespace

void FloorScript::Start() {
  FindTable();
}

void FloorScript::FindTable() {
  platform::Scene& scene = GetScene();
  if (platform::Object* pucks = scene.FindWithTag(tags::kAllPucks))
    allPucks = pucks->SelfRef();
  if (platform::Object* tagged = scene.FindWithTag(tags::kStriker)) {
    if (auto* body = tagged->GetComponentInParent<platform::RigidBody>())
      striker = body->GetObject().SelfRef();
  }
}

bool FloorScript::IsHeld(const platform::Ref<platform::Collider>& puck) const {
  return std::find(outOfBoardPucks.begin(), outOfBoardPucks.end(), puck) != outOfBoardPucks.end() ||
         std::find(returning_.begin(), returning_.end(), puck) != returning_.end();
}

void FloorScript::HoldOffTable(platform::RigidBody& puck) {
  puck.SetConstraints(Constraints::kFrozen);
  // The collider of the body's own object (the puck's root carries one in every puck set).
  platform::Collider* collider = puck.GetObject().GetComponentInChildren<platform::Collider>(true);
  if (collider == nullptr)
    return;
  const auto ref = collider->SelfRef<platform::Collider>();
  // A puck of the running pass that touches the floor again (before its turn comes) is already on
  // its way back: listing it again would return it twice.
  if (!IsHeld(ref)) {
    outOfBoardPucks.push_back(ref);
    if (auto* observer = GetEngine().FindService<MatchObserver>())
      observer->OnFloor(puck.GetObject().Name());
  }
  if (!isWaiting) {
    isWaiting = true;
    StartRoutine(WaitForAllCoinsToStop());
  }
}

void FloorScript::OnContact(const platform::Contact& contact) {
  const std::string& tag = contact.otherObject->Tag();
  auto* body = contact.otherObject->GetComponentInParent<platform::RigidBody>();
  if (body == nullptr)
    return;
  if (tag == tags::kStriker) {
    // A striker off the table stays where it landed; the next placement lifts it (and sets its
    // constraints for the stroke).
    body->SetConstraints(Constraints::kFrozen);
    return;
  }
  if (!tags::IsPuck(tag))
    return;
  HoldOffTable(*body);
}

void FloorScript::FixedUpdate() {
  if (!allPucks || !striker)
    FindTable();
  if (platform::Object* s = striker.Get()) {
    if (auto* body = s->GetComponentInParent<platform::RigidBody>();
        body != nullptr && s->ActiveInHierarchy()) {
      Watch(*body, true);
    }
  }
  if (platform::Object* pucks = allPucks.Get()) {
    for (platform::RigidBody* body : pucks->GetComponentsInChildren<platform::RigidBody>())
      Watch(*body, false);
  }
  // Forget the pieces that have gone (the equipment screen replaces them).
  std::erase_if(stays_, [](const Stay& stay) { return !stay.piece; });
}

void FloorScript::Watch(platform::RigidBody& body, bool isStriker) {
  const glm::vec3 at = body.GetTransform().Position();
  if (!IsFinite(at) || at.y < room.floorTop - kBeyondRoom ||
      SquareReach(at) > room.roomHalfSize + kBeyondRoom) {
    Recover(body, isStriker);
    return;
  }
  const auto ref = body.GetObject().SelfRef();
  auto stay = std::find_if(stays_.begin(), stays_.end(), [&](const Stay& s) { return s.piece == ref; });
  if (stay == stays_.end())
    stay = stays_.insert(stays_.end(), Stay{ref});
  // A frozen piece is held already: on the floor, on the frame, or carried by the placement.
  if (body.Constraints() == Constraints::kFrozen) {
    stay->onFrame = 0.0f;
    stay->underSurface = 0.0f;
    return;
  }
  const float reach = SquareReach(at);
  const bool onFrame = reach > room.surfaceHalfSize && reach < room.frameHalfSize + 0.5f * kOnFrameReach &&
                       at.y > room.frameTop && at.y < room.frameTop + kOnFrameReach;
  const bool underSurface =
      !isStriker && reach < room.frameHalfSize &&
      (at.y < room.surfaceTop - kUnderSurfaceDepth || (stay->underSurface > 0.0f && at.y < room.surfaceTop));
  stay->onFrame = onFrame ? stay->onFrame + platform::Time::kFixedStep : 0.0f;
  stay->underSurface = underSurface ? stay->underSurface + platform::Time::kFixedStep : 0.0f;
  if (stay->onFrame < kFrameSeconds && stay->underSurface < kUnderSurfaceSeconds)
    return;
  const std::string name = isStriker ? std::string("Striker") : body.GetObject().Name();
  if (stay->onFrame >= kFrameSeconds) {
    // Nothing plays from the frame: a puck there goes back as a puck on the floor does; the striker
    // stays where it is until the next placement lifts it.
    spdlog::info(
        "{} came to rest on the table's frame at ({:.3f}, {:.3f}, {:.3f}); {}", name, at.x, at.y, at.z,
        isStriker ? "it waits there for the next placement" : "it goes back with the pucks off the table");
    stay->onFrame = 0.0f;
    if (isStriker) {
      body.SetConstraints(Constraints::kFrozen);
    } else {
      HoldOffTable(body);
    }
  } else if (stay->underSurface >= kUnderSurfaceSeconds) {
    spdlog::warn(
        "{} was lost under the playing surface at ({:.3f}, {:.3f}, {:.3f}) without being pocketed; it goes "
        "back with the pucks off the table",
        name, at.x, at.y, at.z);
    stay->underSurface = 0.0f;
    if (auto* observer = GetEngine().FindService<MatchObserver>())
      observer->OnBodyRecovered(name);
    HoldOffTable(body);
  }
}

void FloorScript::Recover(platform::RigidBody& body, bool isStriker) {
  const glm::vec3 at = body.GetTransform().Position();
  const float inside = room.roomHalfSize - 1.0f;
  // Where it left, brought inside the walls; a body with no position at all goes beside the
  // table on the player's side.
  glm::vec3 spot = IsFinite(at)
                       ? glm::vec3(std::clamp(at.x, -inside, inside), 0.0f, std::clamp(at.z, -inside, inside))
                       : glm::vec3(0.0f, 0.0f, -(room.frameHalfSize + 1.0f));
  spot.y = room.floorTop + (kRestHeight - kBoardHeight);
  const std::string name = isStriker ? std::string("Striker") : body.GetObject().Name();
  spdlog::warn("{} left the room at ({}, {}, {}); put back on the floor at ({:.2f}, {:.2f})", name, at.x,
               at.y, at.z, spot.x, spot.z);
  body.SetVelocity(glm::vec3(0.0f));
  body.SetAngularVelocity(glm::vec3(0.0f));
  body.GetTransform().SetPosition(spot);
  body.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
  if (auto* observer = GetEngine().FindService<MatchObserver>())
    observer->OnBodyRecovered(name);
  if (isStriker) {
    body.SetConstraints(Constraints::kFrozen);
  } else {
    HoldOffTable(body);
  }
}

platform::Routine FloorScript::WaitForAllCoinsToStop() {
  if (!allPucks || !striker)
    FindTable();
  const auto anyMoving = [this] {
    const auto moving = [](const platform::RigidBody& body) { return !AtRest(body); };
    if (platform::Object* s = striker.Get()) {
      if (auto* body = s->GetComponentInParent<platform::RigidBody>(); body != nullptr && moving(*body))
        return true;
    }
    if (platform::Object* pucks = allPucks.Get()) {
      for (const platform::RigidBody* body : pucks->GetComponentsInChildren<platform::RigidBody>()) {
        if (moving(*body))
          return true;
      }
    }
    return false;
  };
  // Like the match controller's wait, this one gives up after kForcedRestSeconds: the controller
  // has stopped the table by then.
  const double started = GetEngine().GetTime().gameTime;
  co_await platform::Seconds(0.1f);
  while (anyMoving() && GetEngine().GetTime().gameTime - started < kForcedRestSeconds) {
    co_await platform::Seconds(0.1f);
  }
  co_await platform::Seconds(1.0f);
  // The pass works on its own list; a puck that lands meanwhile joins the next pass, which starts
  // as soon as this one has ended.
  returning_ = std::move(outOfBoardPucks);
  outOfBoardPucks.clear();
  for (size_t i = 0; i < returning_.size(); ++i) {
    co_await platform::NextFixedStep();
    const platform::Ref<platform::Collider> ref = returning_[i];
    if (platform::Collider* collider = ref.Get())
      resetPuck(*collider);
  }
  returning_.clear();
  isWaiting = false;
  if (!outOfBoardPucks.empty()) {
    isWaiting = true;
    StartRoutine(WaitForAllCoinsToStop());
  }
}

void FloorScript::resetPuck(platform::Collider& other) {
  auto* physics = GetEngine().FindService<platform::PhysicsSystem>();
  if (physics == nullptr)
    return;
  ReturnToTable(*physics, GetEngine().GetRandom(), other, 0, GetEngine().FindService<MatchObserver>());
}

}  // namespace match
