#include "match/floor_script.hpp"

#include <algorithm>

#include <glm/gtx/norm.hpp>

#include "match/free_spot.hpp"
#include "match/match_observer.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"

namespace match {

using platform::physics::Constraints;

void FloorScript::Start() { FindTable(); }

void FloorScript::FindTable() {
  platform::Scene& scene = GetScene();
  if (platform::Object* pucks = scene.FindWithTag(tags::kAllPucks)) allPucks = pucks->SelfRef();
  if (platform::Object* tagged = scene.FindWithTag(tags::kStriker)) {
    if (auto* body = tagged->GetComponentInParent<platform::RigidBody>()) striker = body->GetObject().SelfRef();
  }
}

void FloorScript::OnContact(const platform::Contact& contact) {
  if (!tags::IsPuck(contact.otherObject->Tag())) return;
  auto* body = contact.otherObject->GetComponentInParent<platform::RigidBody>();
  if (body == nullptr) return;
  body->SetConstraints(Constraints::kFrozen);
  // The collider of the body's own object (the puck's root carries one in every puck set).
  platform::Collider* collider = body->GetObject().GetComponentInChildren<platform::Collider>(true);
  if (collider == nullptr) return;
  const auto ref = collider->SelfRef<platform::Collider>();
  if (std::find(outOfBoardPucks.begin(), outOfBoardPucks.end(), ref) == outOfBoardPucks.end()) {
    outOfBoardPucks.push_back(ref);
    if (auto* observer = GetEngine().FindService<MatchObserver>()) observer->OnFloor(body->GetObject().Name());
  }
  if (!isWaiting) {
    isWaiting = true;
    StartRoutine(WaitForAllCoinsToStop());
  }
}

platform::Routine FloorScript::WaitForAllCoinsToStop() {
  if (!allPucks || !striker) FindTable();
  const auto anyMoving = [this] {
    const auto moving = [](const platform::RigidBody& body) { return glm::length2(body.Velocity()) >= 1e-10f; };
    if (platform::Object* s = striker.Get()) {
      if (auto* body = s->GetComponentInParent<platform::RigidBody>(); body != nullptr && moving(*body)) return true;
    }
    if (platform::Object* pucks = allPucks.Get()) {
      for (const platform::RigidBody* body : pucks->GetComponentsInChildren<platform::RigidBody>()) {
        if (moving(*body)) return true;
      }
    }
    return false;
  };
  co_await platform::Seconds(0.1f);
  while (anyMoving()) co_await platform::Seconds(0.1f);
  co_await platform::Seconds(1.0f);
  // The pass works on its own copy: a puck that lands meanwhile joins the list for the next pass,
  // which starts as soon as this one has ended.
  std::vector<platform::Ref<platform::Collider>> pass = std::move(outOfBoardPucks);
  outOfBoardPucks.clear();
  for (const auto& ref : pass) {
    co_await platform::NextFixedStep();
    if (platform::Collider* collider = ref.Get()) resetPuck(*collider);
  }
  isWaiting = false;
  if (!outOfBoardPucks.empty()) {
    isWaiting = true;
    StartRoutine(WaitForAllCoinsToStop());
  }
}

void FloorScript::resetPuck(platform::Collider& other) {
  auto* physics = GetEngine().FindService<platform::PhysicsSystem>();
  if (physics == nullptr) return;
  const auto spot = FindFreeSpotNearCentre(*physics, GetEngine().GetRandom(), other, 0);
  if (!spot) return;
  auto* body = other.GetObject().GetComponentInParent<platform::RigidBody>();
  platform::Object& puck = body != nullptr ? body->GetObject() : other.GetObject();
  puck.GetTransform().SetPosition(*spot);
  if (body != nullptr) body->SetConstraints(Constraints::kFree);
  if (auto* observer = GetEngine().FindService<MatchObserver>()) observer->OnReturned(puck.Name(), spot->x, spot->z);
}

}  // namespace match
