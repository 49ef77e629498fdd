// Returning pucks to the board and the rack reset before a new board.

#include "match/free_spot.hpp"
#include "match/game_manager.hpp"
#include "match/match_observer.hpp"
#include "match/pocket_script.hpp"
#include "match/rack.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/object_walk.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/rigid_body.hpp"

namespace match {

using platform::Object;
using platform::physics::Constraints;

void GameManager::ResetPuck(platform::Collider& other) {
  Object& colliderObject = other.GetObject();
  auto* body = colliderObject.GetComponentInParent<platform::RigidBody>();
  Object& puck = body != nullptr ? body->GetObject() : colliderObject;
  if (body != nullptr)
    body->SetVelocity(glm::vec3(0.0f));
  puck.SetActive(true);
  ReturnToTable(Physics(), GetEngine().GetRandom(), other, 7, Observer());
}

platform::Routine GameManager::ResetPucks() {
  // Park the striker above the smaller-x end of the baseline, out of the rack's way.
  if (platform::RigidBody* striker = StrikerBody()) {
    if (Object* end = boundaries[0].Get()) {
      const glm::vec3 at = end->GetTransform().Position();
      striker->GetTransform().SetPosition({at.x, kCarryHeight, at.z});
    }
  }
  // Every puck to its rack place, one at a time.
  std::vector<platform::Ref<platform::RigidBody>> pucks;
  for (platform::RigidBody* body : PuckBodies(true))
    pucks.push_back(body->SelfRef<platform::RigidBody>());
  for (size_t i = 0; i < pucks.size(); ++i) {
    platform::RigidBody* body = pucks[i].Get();
    if (body == nullptr)
      continue;
    body->GetObject().SetActive(true);
    body->SetConstraints(Constraints::kFrozen);
    body->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    body->GetTransform().SetLocalPosition(RackPlace(i));
    co_await platform::Seconds(0.01f);
  }
  // The rack square to the table again (the player may have turned it), then a second's pause.
  if (Object* root = allPucks.Get())
    root->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
  co_await platform::Seconds(1.0f);
  // Upright pucks, and the break sensors back on the pocket markers.
  for (platform::RigidBody* body : PuckBodies(false))
    body->SetConstraints(Constraints::kUpright);
  if (Object* pockets = dummyPockets.Get()) {
    pockets->SetActive(true);
    platform::ForEachActiveInTree(*pockets, [](Object& object) {
      if (!object.HasTag(tags::kDummyPockets) && object.GetComponent<PocketScript2>() == nullptr) {
        object.AddComponent<PocketScript2>();
      }
    });
  }
  co_await platform::Seconds(1.0f);
  // After another second: the next shot opens a new board, and the mode decides how it begins.
  isBreak = true;
  PocketScript2::isBreakComplete = false;
  PucksResetted();
}

void GameManager::PucksResetted() {
  TossComplete();
}

void GameManager::InstantReset() {
  const std::vector<platform::RigidBody*> pucks = PuckBodies(true);
  for (size_t i = 0; i < pucks.size(); ++i) {
    pucks[i]->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    pucks[i]->GetTransform().SetLocalPosition(RackPlace(i));
  }
}

}  // namespace match
