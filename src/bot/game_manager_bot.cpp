// The computer opponent's strokes: the opening break, a stroke given from outside, and the search
// for a shot (a plain aim at an own puck until the full shot search takes its place).

#include <algorithm>
#include <cmath>

#include "bot/simple_player.hpp"
#include "match/game_manager.hpp"
#include "match/match_observer.hpp"
#include "match/pocket_script.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "meta/pref_keys.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/ui/slider.hpp"

namespace match {

using platform::Object;
using platform::physics::Constraints;

namespace {

/// Carries the striker through `path`, each frame closing 10 × frame time of the remaining way,
/// snapping onto each point once within 0.01 of it.
platform::Routine Approach(platform::Engine& engine, platform::Ref<platform::RigidBody> striker,
                           std::array<glm::vec3, 2> path) {
  for (const glm::vec3 target : path) {
    for (;;) {
      co_await platform::EndOfFrame();
      platform::RigidBody* body = striker.Get();
      if (body == nullptr) co_return;
      const glm::vec3 p = body->GetTransform().Position();
      const float t = std::clamp(10.0f * engine.GetTime().deltaTime, 0.0f, 1.0f);
      const glm::vec3 next = p + (target - p) * t;
      if (glm::distance(next, target) < 0.01f) {
        body->GetTransform().SetPosition(target);
        break;
      }
      body->GetTransform().SetPosition(next);
    }
  }
}

}  // namespace

platform::Routine GameManager::BotBreak() {
  platform::Random& random = GetEngine().GetRandom();
  int k = random.Range(0, 4);
  if (k >= 2) k = random.Range(0, 4);
  if (k >= 2) k = random.Range(0, 4);
  float angle = -78.6f;
  float force = static_cast<float>(random.Range(8500, 9500));
  Object* pucks = allPucks.Get();
  const auto turnRack = [pucks](float yaw) {
    if (pucks != nullptr) pucks->GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
  };
  turnRack(-60.0f);
  size_t end = 0;
  switch (k) {
    case 0:
      end = 0;
      angle = -78.6f;
      break;
    case 1:
      end = 1;
      angle = -101.5f;
      break;
    case 2:
      turnRack(16.0f);
      force = static_cast<float>(random.Range(3000, 4000));
      end = 0;
      angle = -50.0f;
      break;
    default:
      turnRack(-16.0f);
      force = static_cast<float>(random.Range(3000, 4000));
      end = 1;
      angle = -130.0f;
      break;
  }
  Object* endObject = boundaries[end].Get();
  Object* region = botRegion.Get();
  platform::RigidBody* striker = StrikerBody();
  if (endObject == nullptr || region == nullptr || striker == nullptr) co_return;
  const float x = endObject->GetTransform().Position().x;
  const float z = region->GetTransform().Position().z;
  const auto strikerRef = striker->SelfRef<platform::RigidBody>();
  co_await Approach(GetEngine(), strikerRef,
                    {glm::vec3(x, striker->GetTransform().Position().y, z), glm::vec3(x, kRestHeight, z)});
  striker = strikerRef.Get();
  if (striker == nullptr) co_return;
  striker->GetTransform().SetPosition({x, kRestHeight, z});
  const float radians = angle * 0.017453292f;
  const glm::vec3 to(std::cos(radians), 0.0f, std::sin(radians));
  striker->SetConstraints(Constraints::kUpright);
  co_await platform::Seconds(1.0f);
  striker = strikerRef.Get();
  if (striker == nullptr) co_return;
  PlayStrikerSound();
  const float s = (meta::GetPref(Prefs(), meta::kBoardSmoothness) - 0.5f) + 1.0f;
  striker->AddForce(s * (glm::normalize(to) * force) * (0.01f / platform::Time::kFixedStep));
  if (MatchObserver* observer = Observer()) observer->OnStroke(turn);
  StartRoutine(WaitForAllCoinsToStop());
}

platform::Routine GameManager::PlayScriptedBotStroke(ScriptedStroke stroke) {
  if (stroke.kind == ScriptedStroke::Kind::PocketFoul) {
    co_await platform::Seconds(1.0f);
    DropStrikerIntoPocket(stroke.pocket);
    co_return;
  }
  Object* region = botRegion.Get();
  platform::RigidBody* striker = StrikerBody();
  if (region == nullptr || striker == nullptr) co_return;
  const glm::vec3 spot{stroke.x, kRestHeight, region->GetTransform().Position().z};
  const auto strikerRef = striker->SelfRef<platform::RigidBody>();
  co_await Approach(GetEngine(), strikerRef,
                    {glm::vec3(spot.x, striker->GetTransform().Position().y, spot.z), spot});
  striker = strikerRef.Get();
  if (striker == nullptr) co_return;
  striker->GetTransform().SetPosition(spot);
  striker->SetConstraints(isBreak ? Constraints::kUpright : Constraints::kFree);
  co_await platform::Seconds(1.0f);
  striker = strikerRef.Get();
  if (striker == nullptr) co_return;
  PlayStrikerSound();
  const float radians = glm::radians(stroke.angle);
  const glm::vec3 to(std::cos(radians), 0.0f, std::sin(radians));
  striker->AddForce(to * stroke.strength * (0.009f / platform::Time::kFixedStep));
  if (MatchObserver* observer = Observer()) observer->OnStroke(turn);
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
      if (marker->GetObject().HasTag(tags::kDummyPockets)) continue;
      if (index++ == pocket) {
        at = marker->GetTransform().Position();
        break;
      }
    }
  }
  if (board != nullptr) {
    const auto sensors = board->GetComponentsInChildren<PocketScript>(true);
    if (pocket >= 0 && static_cast<size_t>(pocket) < sensors.size()) {
      if (auto* plate = sensors[static_cast<size_t>(pocket)]->GetObject().GetComponent<platform::Collider>()) {
        at.y = plate->Bounds().max.y + 0.045f;
      }
    }
  }
  return at;
}

void GameManager::DropStrikerIntoPocket(int pocket) {
  platform::RigidBody* striker = StrikerBody();
  if (striker == nullptr) return;
  moveStriker = false;
  striker->SetConstraints(Constraints::kFree);
  striker->SetVelocity(glm::vec3(0.0f));
  striker->GetTransform().SetPosition(PocketDropPoint(pocket));
  if (Object* line = strikerDir.Get()) line->SetActive(false);
  if (Object* slider = speedSlider.Get()) {
    if (auto* control = slider->GetComponentInChildren<platform::ui::Slider>(true)) control->SetValue(0.0f);
    slider->SetActive(false);
  }
  if (MatchObserver* observer = Observer()) observer->OnStroke(turn);
  StartRoutine(WaitForAllCoinsToStop());
}

platform::Routine GameManager::Sweep() {
  // A plain aim at an own puck; the full shot search of the opponent takes this place.
  co_await platform::NextFrame();
  co_await PlayScriptedBotStroke(bot::ChooseSimpleStroke(*this, true));
}

}  // namespace match
