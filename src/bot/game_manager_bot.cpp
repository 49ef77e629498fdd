// The computer opponent's strokes: the opening break, the strokes that play a chosen shot record
// (with the placement miss), a stroke given from outside, and the striker dropped into a pocket.

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "bot/approach.hpp"
#include "bot/break_shot.hpp"
#include "match/game_manager.hpp"
#include "match/match_observer.hpp"
#include "match/pocket_script.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/ui/slider.hpp"
#include "record/setting_values.hpp"

namespace match {

using platform::Object;
using platform::physics::Constraints;

using bot::ApproachAndRest;

platform::Routine GameManager::BotBreak() {
  co_await PlayBreak(bot::DrawBreakPattern(GetEngine().GetRandom()));
  if (StrikerBody() == nullptr)
    co_return;
  if (MatchObserver* observer = Observer())
    observer->OnStroke(turn);
  StartRoutine(WaitForAllCoinsToStop());
}

platform::Routine GameManager::PlayBreak(int pattern) {
  platform::Random& random = GetEngine().GetRandom();
  const bool known = pattern >= 0 && pattern < static_cast<int>(bot::kBreakPatterns.size());
  assert(known && "PlayBreak: the patterns are 0 to 3");
  const bot::BreakPattern& shot = bot::kBreakPatterns[known ? static_cast<size_t>(pattern) : 0];
  Object* pucks = allPucks.Get();
  const auto turnRack = [pucks](float yaw) {
    if (pucks != nullptr)
      pucks->GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
  };
  // Every opening turns the rack first; the soft breaks turn it again to meet their angle.
  turnRack(bot::kDefaultRackYaw);
  if (shot.rackYaw != bot::kDefaultRackYaw)
    turnRack(shot.rackYaw);
  const float force = bot::DrawBreakForce(random, pattern);
  Object* endObject = boundaries[shot.end].Get();
  Object* region = botRegion.Get();
  platform::RigidBody* striker = StrikerBody();
  if (endObject == nullptr || region == nullptr || striker == nullptr)
    co_return;
  const float x = endObject->GetTransform().Position().x;
  const float z = region->GetTransform().Position().z;
  const auto strikerRef = striker->SelfRef<platform::RigidBody>();
  const float radians = shot.angle * 0.017453292f;
  const glm::vec3 to(std::cos(radians), 0.0f, std::sin(radians));
  co_await ApproachAndRest(GetEngine(), strikerRef, {x, kRestHeight, z}, Constraints::kUpright);
  striker = strikerRef.Get();
  if (striker == nullptr)
    co_return;
  PlayStrikerSound();
  const float s = (meta::BoardSmoothness(Prefs()) - 0.5f) + 1.0f;
  striker->AddForce(s * (glm::normalize(to) * force) * (0.01f / platform::Time::kFixedStep));
}

// ---- Playing a chosen shot ---------------------------------------------------------------------

float GameManager::PlacementMiss(glm::vec3 strikerPos) {
  platform::Random& random = GetEngine().GetRandom();
  const int r = random.Range(0, 100);
  if (!(ForceAccuracy() < static_cast<float>(r)) || missedBefore)
    return 0.0f;
  missedBefore = true;
  // Toward smaller x six times in ten, toward larger x four times, 0.05 to 0.15 units.
  const auto draw = [&random] {
    float delta = random.Range(-0.15f, -0.05f);
    if (random.Range(0, 10) >= 6)
      delta = random.Range(0.05f, 0.15f);
    return delta;
  };
  const auto occupied = [&](float delta) {
    return IsPosOccupied({strikerPos.x + delta, strikerPos.y, strikerPos.z});
  };
  float delta = draw();
  if (occupied(delta))
    delta = draw();
  if (occupied(delta)) {
    // Never lower the striker onto a puck: the miss is called off.
    missedBefore = false;
    return 0.0f;
  }
  return delta;
}

platform::Routine GameManager::PlayShot(bot::SweepData2 bestShot) {
  const glm::vec3 sp = bestShot.strikerPos;
  const float delta = PlacementMiss(sp);
  platform::RigidBody* striker = StrikerBody();
  if (striker == nullptr)
    co_return;
  const auto strikerRef = striker->SelfRef<platform::RigidBody>();
  co_await ApproachAndRest(GetEngine(), strikerRef, {sp.x + delta, sp.y, sp.z}, Constraints::kFree);
  if (strikerRef.Get() == nullptr)
    co_return;
  // The push follows the record's direction from wherever the striker stands: a miss shifts the
  // whole shot sideways.
  switch (bestShot.hitCount) {
    case bot::ShotKind::kDirect:
      hit2(bestShot);
      break;
    case bot::ShotKind::kCombination:
      hit3(bestShot);
      break;
    case bot::ShotKind::kRebound:
      hit5(bestShot);
      break;
    default:
      assert(false && "PlayShot: the search makes only records with hitCount 1, 2 or 4");
      spdlog::error("opponent: a shot record with hitCount {} is not played", bot::ToInt(bestShot.hitCount));
      break;
  }
  PlayStrikerSound();
}

platform::Routine GameManager::PlayShot(bot::SweepData3 bestShot) {
  const glm::vec3 sp = bestShot.strikerPos;
  platform::RigidBody* striker = StrikerBody();
  if (striker == nullptr)
    co_return;
  const auto strikerRef = striker->SelfRef<platform::RigidBody>();
  co_await ApproachAndRest(GetEngine(), strikerRef, sp, Constraints::kFree);
  if (strikerRef.Get() == nullptr)
    co_return;
  hit2(bestShot);
  PlayStrikerSound();
}

void GameManager::HandOverStroke() {
  if (StrikerBody() == nullptr)
    return;
  if (MatchObserver* observer = Observer())
    observer->OnStroke(turn);
  StartRoutine(WaitForAllCoinsToStop());
  sweepData2s = {};
  sweepData3s = {};
  primarySweeps = {};
}

platform::Routine GameManager::BotStrike(bot::SweepData2 bestShot) {
  co_await PlayShot(std::move(bestShot));
  HandOverStroke();
}

platform::Routine GameManager::BotStrike2(bot::SweepData3 bestShot) {
  co_await PlayShot(std::move(bestShot));
  HandOverStroke();
}

// ---- Strokes given from outside ----------------------------------------------------------------

platform::Routine GameManager::PlayScriptedBotStroke(ScriptedStroke stroke) {
  if (stroke.kind == ScriptedStroke::Kind::PocketFoul) {
    co_await platform::Seconds(1.0f);
    DropStrikerIntoPocket(stroke.pocket);
    co_return;
  }
  Object* region = botRegion.Get();
  platform::RigidBody* striker = StrikerBody();
  if (region == nullptr || striker == nullptr)
    co_return;
  const glm::vec3 spot{stroke.x, kRestHeight, region->GetTransform().Position().z};
  const auto strikerRef = striker->SelfRef<platform::RigidBody>();
  co_await ApproachAndRest(GetEngine(), strikerRef, spot,
                           isBreak ? Constraints::kUpright : Constraints::kFree);
  striker = strikerRef.Get();
  if (striker == nullptr)
    co_return;
  PlayStrikerSound();
  const float radians = glm::radians(stroke.angle);
  const glm::vec3 to(std::cos(radians), 0.0f, std::sin(radians));
  striker->AddForce(to * stroke.strength * (0.009f / platform::Time::kFixedStep));
  if (MatchObserver* observer = Observer())
    observer->OnStroke(turn);
  StartRoutine(WaitForAllCoinsToStop());
  sweepData2s.clear();
  sweepData3s.clear();
  primarySweeps.clear();
}

glm::vec3 GameManager::PocketDropPoint(int pocket) const {
  // Inside the hole, just above the pocket's sensor plate and below the rails that the hole runs
  // under: a piece put there drops a centimetre onto the plate.
  Object* pockets = dummyPockets.Get();
  Object* board = carromBoard.Get();
  glm::vec3 at{0.0f, kRestHeight, 0.0f};
  if (pockets != nullptr) {
    int index = 0;
    for (platform::Collider* marker : pockets->GetComponentsInChildren<platform::Collider>(true)) {
      if (marker->GetObject().HasTag(tags::kDummyPockets))
        continue;
      if (index++ == pocket) {
        at = marker->GetTransform().Position();
        break;
      }
    }
  }
  if (board != nullptr) {
    const auto sensors = board->GetComponentsInChildren<PocketScript>(true);
    if (pocket >= 0 && static_cast<size_t>(pocket) < sensors.size()) {
      if (auto* plate =
              sensors[static_cast<size_t>(pocket)]->GetObject().GetComponent<platform::Collider>()) {
        at.y = plate->Bounds().max.y + 0.045f;
      }
    }
  }
  return at;
}

void GameManager::DropStrikerIntoPocket(int pocket) {
  platform::RigidBody* striker = StrikerBody();
  if (striker == nullptr)
    return;
  moveStriker = false;
  striker->SetConstraints(Constraints::kFree);
  striker->SetVelocity(glm::vec3(0.0f));
  striker->GetTransform().SetPosition(PocketDropPoint(pocket));
  if (Object* line = strikerDir.Get())
    line->SetActive(false);
  if (Object* slider = speedSlider.Get()) {
    if (auto* control = slider->GetComponentInChildren<platform::ui::Slider>(true))
      control->SetValue(0.0f);
    slider->SetActive(false);
  }
  if (MatchObserver* observer = Observer())
    observer->OnStroke(turn);
  StartRoutine(WaitForAllCoinsToStop());
}

}  // namespace match
