// The computer opponent's strokes: the opening break, the strokes that play a chosen shot record
// (with the placement miss) and a stroke given from outside. Each ends by handing the stroke over
// to the controller's rules.

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "bot/approach.hpp"
#include "bot/break_shot.hpp"
#include "bot/computer_opponent.hpp"
#include "match/game_manager.hpp"
#include "match/table_heights.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "record/setting_values.hpp"

namespace bot {

using match::GameManager;
using platform::Object;
using platform::physics::Constraints;

platform::Routine ComputerOpponent::BotBreak(GameManager& manager) {
  co_await PlayBreak(manager, DrawBreakPattern(manager.GetEngine().GetRandom()));
  if (manager.StrikerBody() == nullptr)
    co_return;
  manager.HandOverStroke();
}

platform::Routine ComputerOpponent::PlayBreak(GameManager& manager, int pattern) {
  platform::Random& random = manager.GetEngine().GetRandom();
  const bool known = pattern >= 0 && pattern < static_cast<int>(kBreakPatterns.size());
  assert(known && "PlayBreak: the patterns are 0 to 3");
  const BreakPattern& shot = kBreakPatterns[known ? static_cast<size_t>(pattern) : 0];
  Object* pucks = manager.allPucks.Get();
  const auto turnRack = [pucks](float yaw) {
    if (pucks != nullptr)
      pucks->GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
  };
  // Every opening turns the rack first; the soft breaks turn it again to meet their angle.
  turnRack(kDefaultRackYaw);
  if (shot.rackYaw != kDefaultRackYaw)
    turnRack(shot.rackYaw);
  const float force = DrawBreakForce(random, pattern);
  Object* endObject = manager.boundaries[shot.end].Get();
  Object* region = manager.botRegion.Get();
  platform::RigidBody* striker = manager.StrikerBody();
  if (endObject == nullptr || region == nullptr || striker == nullptr)
    co_return;
  const float x = endObject->GetTransform().Position().x;
  const float z = region->GetTransform().Position().z;
  const auto strikerRef = striker->SelfRef<platform::RigidBody>();
  const float radians = shot.angle * 0.017453292f;
  const glm::vec3 to(std::cos(radians), 0.0f, std::sin(radians));
  co_await ApproachAndRest(manager.GetEngine(), strikerRef, {x, match::kRestHeight, z},
                           Constraints::kUpright);
  striker = strikerRef.Get();
  if (striker == nullptr)
    co_return;
  manager.PlayStrikerSound();
  const float s = (record::BoardSmoothness(manager.Prefs()) - 0.5f) + 1.0f;
  striker->AddForce(s * (glm::normalize(to) * force) * (0.01f / platform::Time::kFixedStep));
}

// ---- Playing a chosen shot ---------------------------------------------------------------------

float ComputerOpponent::PlacementMiss(GameManager& manager, glm::vec3 strikerPos) {
  platform::Random& random = manager.GetEngine().GetRandom();
  const int r = random.Range(0, 100);
  if (!(manager.ForceAccuracy() < static_cast<float>(r)) || manager.missedBefore)
    return 0.0f;
  manager.missedBefore = true;
  // Toward smaller x six times in ten, toward larger x four times, 0.05 to 0.15 units.
  const auto draw = [&random] {
    float delta = random.Range(-0.15f, -0.05f);
    if (random.Range(0, 10) >= 6)
      delta = random.Range(0.05f, 0.15f);
    return delta;
  };
  const auto occupied = [&](float delta) {
    return manager.IsPosOccupied({strikerPos.x + delta, strikerPos.y, strikerPos.z});
  };
  float delta = draw();
  if (occupied(delta))
    delta = draw();
  if (occupied(delta)) {
    // Never lower the striker onto a puck: the miss is called off.
    manager.missedBefore = false;
    return 0.0f;
  }
  return delta;
}

platform::Routine ComputerOpponent::PlayShot(GameManager& manager, SweepData2 bestShot) {
  const glm::vec3 sp = bestShot.strikerPos;
  const float delta = PlacementMiss(manager, sp);
  platform::RigidBody* striker = manager.StrikerBody();
  if (striker == nullptr)
    co_return;
  const auto strikerRef = striker->SelfRef<platform::RigidBody>();
  co_await ApproachAndRest(manager.GetEngine(), strikerRef, {sp.x + delta, sp.y, sp.z}, Constraints::kFree);
  if (strikerRef.Get() == nullptr)
    co_return;
  // The push follows the record's direction from wherever the striker stands: a miss shifts the
  // whole shot sideways.
  switch (bestShot.hitCount) {
    case ShotKind::kDirect:
      hit2(manager, bestShot);
      break;
    case ShotKind::kCombination:
      hit3(manager, bestShot);
      break;
    case ShotKind::kRebound:
      hit5(manager, bestShot);
      break;
    default:
      assert(false && "PlayShot: the search makes only records with hitCount 1, 2 or 4");
      spdlog::error("opponent: a shot record with hitCount {} is not played", ToInt(bestShot.hitCount));
      break;
  }
  manager.PlayStrikerSound();
}

platform::Routine ComputerOpponent::PlayShot(GameManager& manager, SweepData3 bestShot) {
  glm::vec3 sp = bestShot.strikerPos;
  // The last resort starts from the opponent's spot whatever lies there. Lowered onto a puck, the
  // striker would drive it down through the playing surface: it goes down on the nearest free
  // place along the baseline instead, and pushes along the same direction.
  if (manager.IsPosOccupied(sp)) {
    const glm::vec3 free = manager.GetAnEmptyPlace(sp, "X");
    if (free.z == sp.z) {
      sp = free;
    } else {
      spdlog::warn("opponent: no free place on its baseline near ({:.3f}, {:.3f}); it strikes from there",
                   sp.x, sp.z);
    }
  }
  platform::RigidBody* striker = manager.StrikerBody();
  if (striker == nullptr)
    co_return;
  const auto strikerRef = striker->SelfRef<platform::RigidBody>();
  co_await ApproachAndRest(manager.GetEngine(), strikerRef, sp, Constraints::kFree);
  if (strikerRef.Get() == nullptr)
    co_return;
  hit2(manager, bestShot);
  manager.PlayStrikerSound();
}

platform::Routine ComputerOpponent::BotStrike(GameManager& manager, SweepData2 bestShot) {
  co_await PlayShot(manager, std::move(bestShot));
  if (manager.StrikerBody() == nullptr)
    co_return;
  manager.HandOverStroke();
}

platform::Routine ComputerOpponent::BotStrike2(GameManager& manager, SweepData3 bestShot) {
  co_await PlayShot(manager, std::move(bestShot));
  if (manager.StrikerBody() == nullptr)
    co_return;
  manager.HandOverStroke();
}

// ---- Strokes given from outside ----------------------------------------------------------------

platform::Routine ComputerOpponent::PlayScriptedBotStroke(GameManager& manager,
                                                          match::ScriptedStroke stroke) {
  if (stroke.kind == match::ScriptedStroke::Kind::PocketFoul) {
    co_await platform::Seconds(1.0f);
    manager.DropStrikerIntoPocket(stroke.pocket);
    co_return;
  }
  Object* region = manager.botRegion.Get();
  platform::RigidBody* striker = manager.StrikerBody();
  if (region == nullptr || striker == nullptr)
    co_return;
  const glm::vec3 spot{stroke.x, match::kRestHeight, region->GetTransform().Position().z};
  const auto strikerRef = striker->SelfRef<platform::RigidBody>();
  co_await ApproachAndRest(manager.GetEngine(), strikerRef, spot,
                           manager.isBreak ? Constraints::kUpright : Constraints::kFree);
  striker = strikerRef.Get();
  if (striker == nullptr)
    co_return;
  manager.PlayStrikerSound();
  const float radians = glm::radians(stroke.angle);
  const glm::vec3 to(std::cos(radians), 0.0f, std::sin(radians));
  striker->AddForce(to * stroke.strength * (0.009f / platform::Time::kFixedStep));
  manager.HandOverStroke();
}

ComputerOpponent* OpponentOf(const GameManager& manager) {
  return manager.GetObject().GetComponent<ComputerOpponent>();
}

}  // namespace bot
