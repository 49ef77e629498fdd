// Striker placement: the occupancy test, the free-place search along the baseline, carrying the
// striker through the air, and handing the turn over once it has arrived.

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <utility>

#include "match/game_manager.hpp"
#include "match/match_observer.hpp"
#include "match/striker_carry.hpp"
#include "match/striker_features.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"

namespace match {

using platform::Object;

namespace {

/// The free-place search moves in steps of 0.001 that grow by 0.001 at every attempt, alternating
/// sides; reaching a distance d from the start takes about 2 × d / 0.001 attempts. A baseline is
/// 4.7 units long, so 12000 attempts reach every spot of it from any start with room to spare.
/// A baseline covered from end to end has no free spot at all: the search then gives up and the
/// striker goes to the marker's own spot, as for a marker off the baseline.
constexpr int kMaxPlaceAttempts = 12000;

}  // namespace

float GameManager::StrikerRadius() const {
  return StrikerRadiusOf(GetObject());
}

bool GameManager::PuckWithin(glm::vec3 centre, float radius, int bufferSize) {
  std::array<platform::Ref<platform::Collider>, 16> buffer;
  const size_t size = std::min(buffer.size(), static_cast<size_t>(std::max(0, bufferSize)));
  const int found = Physics().OverlapSphere(centre, radius, std::span(buffer.data(), size));
  for (int i = 0; i < found; ++i) {
    if (platform::Collider* collider = buffer[static_cast<size_t>(i)].Get();
        collider != nullptr && tags::IsPuck(collider->GetObject().Tag())) {
      return true;
    }
  }
  return false;
}

bool GameManager::IsPosOccupied(glm::vec3 pos) {
  return PuckWithin(pos, StrikerRadius(), 9);
}

glm::vec3 GameManager::GetAnEmptyPlace(glm::vec3 pos, const std::string& moveAxis) {
  const float r = StrikerRadius();
  float x = pos.x;
  const auto end = [this](size_t i) {
    Object* object = boundaries[i].Get();
    return object != nullptr ? object->GetTransform().Position().x : 0.0f;
  };
  bool gaveUp = false;
  for (int attempt = 0; PuckWithin({x, pos.y, pos.z}, r, 9); ++attempt) {
    if (moveAxis != "X")
      break;
    if (attempt >= kMaxPlaceAttempts) {
      spdlog::debug("GetAnEmptyPlace: no free spot on the baseline after {} attempts", attempt);
      gaveUp = true;
      break;
    }
    const float step = static_cast<float>(attempt) * 0.001f;
    if (attempt % 2 == 1) {
      if (x + step <= end(1))
        x += step;
    } else {
      if (x - step >= end(0))
        x -= step;
    }
  }
  if (!gaveUp && end(0) <= x && x <= end(1))
    return {x, pos.y, pos.z};
  Object* region = playerRegion.Get();
  const glm::vec3 spot = region != nullptr ? region->GetTransform().Position() : glm::vec3(0.0f);
  return {spot.x, kRestHeight, spot.z};
}

void GameManager::PlacePlayerStriker() {
  Object* region = playerRegion.Get();
  platform::RigidBody* striker = StrikerBody();
  if (region == nullptr || striker == nullptr)
    return;
  const glm::vec3 regionPos = region->GetTransform().Position();
  const glm::vec3 p{regionPos.x, kRestHeight, regionPos.z};
  glm::vec3 q = p;
  if (IsPosOccupied(p)) {
    q = GetAnEmptyPlace(p, "X");
    if (Object* follow = followStriker.Get())
      follow->GetTransform().TranslateWorld({q.x - regionPos.x, 0.0f, 0.0f});
    StartRoutine(TranslateCam());
    region->GetTransform().SetPosition({q.x, kCarryHeight, regionPos.z});
  }
  const glm::vec3 s = striker->GetTransform().Position();
  StartRoutine(MoveStriker({{s.x, kCarryHeight, s.z}, {q.x, kCarryHeight, q.z}, q}));
}

void GameManager::PlaceBotStriker() {
  Object* region = botRegion.Get();
  platform::RigidBody* striker = StrikerBody();
  if (region == nullptr || striker == nullptr)
    return;
  striker->SetConstraints(platform::physics::Constraints::kFrozen);
  const glm::vec3 s = striker->GetTransform().Position();
  const glm::vec3 spot = region->GetTransform().Position();
  StartRoutine(MoveStriker({{s.x, kCarryHeight, s.z}, {spot.x, kCarryHeight, spot.z}}));
}

void GameManager::AllCoinsStoppedDone() {
  if (turn == kPlayerTurn) {
    PlacePlayerStriker();
    if (previousTurn != kPlayerTurn) {
      previousTurn = kPlayerTurn;
      StartRoutine(ShowGameInfo("YOUR TURN"));
    }
  } else if (turn == kBotTurn) {
    if (previousTurn == kPlayerTurn)
      StartRoutine(ResetCam());
    previousTurn = kBotTurn;
    PlaceBotStriker();
  }
  NoteTurn();
}

platform::Routine GameManager::MoveStriker(std::vector<glm::vec3> allPositions) {
  co_await platform::Seconds(1.0f);
  platform::RigidBody* striker = StrikerBody();
  if (striker == nullptr)
    co_return;
  const platform::physics::Constraints remembered = striker->Constraints();
  striker->SetConstraints(platform::physics::Constraints::kFrozen);
  const auto strikerRef = striker->SelfRef<platform::RigidBody>();
  co_await CarryThrough(GetEngine(), strikerRef, std::move(allPositions));
  platform::RigidBody* body = strikerRef.Get();
  if (body == nullptr)
    co_return;
  body->SetConstraints(remembered);
  StrikerMoved();
}

void GameManager::StrikerMoved() {
  platform::RigidBody* striker = StrikerBody();
  if (turn == kPlayerTurn) {
    moveStriker = true;
    if (Object* line = strikerDir.Get())
      line->SetActive(true);
    if (Object* slider = speedSlider.Get())
      slider->SetActive(true);
    if (striker != nullptr) {
      striker->SetConstraints(isBreak ? platform::physics::Constraints::kUpright
                                      : platform::physics::Constraints::kFree);
    }
    if (MatchObserver* observer = Observer())
      observer->OnStrokeDue(turn);
  } else if (turn == kBotTurn) {
    if (MatchObserver* observer = Observer()) {
      if (const auto scripted = observer->NextBotStroke()) {
        StartRoutine(PlayScriptedBotStroke(*scripted));
        return;
      }
    }
    if (isBreak) {
      StartRoutine(BotBreak());
    } else {
      StartRoutine(Sweep());
    }
  }
}

}  // namespace match
