#pragma once

// A live Quick Play table, in the middle of a board, that tests arrange puck by puck before they call
// the opponent's operations: every puck off the board until a test puts it on, the opening complete,
// the opponent to play, its striker waiting above its spot, nothing of the match running by itself.

#include <gtest/gtest.h>

#include <string>

#include "bot/computer_opponent.hpp"
#include "bot/shot_search.hpp"
#include "match/board_features.hpp"
#include "match/pocket_script.hpp"
#include "match/table_heights.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "support/quickplay_fixture.hpp"

namespace bot_test {

using platform::Object;
using platform::RigidBody;

class BotTable : public match_test::QuickPlayGame {
 protected:
  void SetUp() override {
    QuickPlayGame::SetUp();
    if (HasFatalFailure())
      return;
    manager = Manager();
    ASSERT_NE(manager, nullptr);
    opponent = bot::OpponentOf(*manager);
    ASSERT_NE(opponent, nullptr);
    manager->StopAllRoutines();
    manager->turn = match::kBotTurn;
    manager->previousTurn = match::kBotTurn;
    manager->botPucksTag = {"WhitePuck", "RedPuck"};
    manager->playerPucksTag = {"BlackPuck", "RedPuck"};
    manager->isBreak = false;
    manager->missedBefore = false;
    match::PocketScript2::isBreakComplete = true;
    for (RigidBody* puck : manager->PuckBodies(true)) {
      puck->SetConstraints(platform::physics::Constraints::kFree);
      puck->GetObject().SetActive(false);
    }
    if (Object* markers = manager->dummyPockets.Get())
      markers->SetActive(false);
    RigidBody* striker = manager->StrikerBody();
    ASSERT_NE(striker, nullptr);
    striker->SetConstraints(platform::physics::Constraints::kFrozen);
    striker->GetTransform().SetPosition({BotSpot().x, match::kCarryHeight, BotSpot().z});
  }

  void TearDown() override {
    match::PocketScript2::isBreakComplete = false;
    match::PocketScript::ResetCounters();
  }

  /// Puts a puck on the board at (x, z), at rest.
  RigidBody& Put(const std::string& name, float x, float z) {
    Object* object = manager->allPucks.Get()->FindDescendant(name);
    EXPECT_NE(object, nullptr) << name;
    object->SetActive(true);
    auto* body = object->GetComponent<RigidBody>();
    body->SetVelocity(glm::vec3(0.0f));
    body->SetPosition({x, match::kRestHeight, z});
    return *body;
  }
  RigidBody& Puck(const std::string& name) {
    return *manager->allPucks.Get()->FindDescendant(name)->GetComponent<RigidBody>();
  }

  [[nodiscard]] glm::vec3 BotSpot() const { return manager->botRegion.Get()->GetTransform().Position(); }
  [[nodiscard]] float BaselineZ() const { return BotSpot().z; }
  [[nodiscard]] float StartX() const { return manager->boundaries[0].Get()->GetTransform().Position().x; }
  [[nodiscard]] float EndX() const { return manager->boundaries[1].Get()->GetTransform().Position().x; }
  /// Pocket marker i (0, 1 at the player's end, 2, 3 at the opponent's), at piece height.
  [[nodiscard]] glm::vec3 PocketAt(int i) const {
    const auto markers = manager->dummyPockets.Get()->GetComponentsInChildren<platform::Collider>(true);
    return markers.at(static_cast<size_t>(i))->GetTransform().Position();
  }
  [[nodiscard]] RigidBody& Dummy() const { return *manager->dummyStriker.Get()->GetComponent<RigidBody>(); }
  match::BoardFeatures& Board() const {
    return *manager->carromBoard.Get()->GetComponent<match::BoardFeatures>();
  }

  /// Starts `routine` on the controller and runs frames until it ends (false if it outlasts
  /// `seconds` of game time).
  bool RunRoutine(platform::Routine routine, double seconds = 60.0) {
    const platform::RoutineHandle handle = manager->StartRoutine(std::move(routine));
    return RunUntil([&] { return !manager->IsRoutineRunning(handle); }, seconds);
  }

  modes::PracticeManager* manager = nullptr;
  /// The computer opponent on the manager's striker: the steps of its turn are called on it.
  bot::ComputerOpponent* opponent = nullptr;
};

/// A search over the fixture's table with the game's settings for sweep angle `angle`, writing into
/// lists of its own.
struct SearchRig {
  SearchRig(BotTable& table, modes::PracticeManager& manager, int angle = 1) {
    settings.fanStep = static_cast<float>(angle);
    settings.nearContactExtraDegree = angle == 1;
    search.emplace(manager.Physics(), bot::OpponentOf(manager)->SearchTableOf(manager), settings,
                   bot::ShotLists{&primarySweeps, &sweepData2s, &sweepData3s, &manager.botPucksTag}, stats);
    (void)table;
  }
  /// The fan's direction angles relative to `theta0`, in the order they were recorded.
  [[nodiscard]] std::vector<float> RecordedOffsets(float theta0, size_t from = 0) const {
    std::vector<float> offsets;
    for (size_t i = from; i < primarySweeps.size(); ++i) {
      const glm::vec3 to = primarySweeps[i].to;
      float offset = glm::degrees(std::atan2(to.z, to.x)) - theta0;
      while (offset > 180.0f)
        offset -= 360.0f;
      while (offset < -180.0f)
        offset += 360.0f;
      offsets.push_back(std::round(offset * 1000.0f) / 1000.0f);
    }
    return offsets;
  }

  bot::SearchSettings settings;
  std::vector<bot::PrimarySweep> primarySweeps;
  std::vector<bot::SweepData2> sweepData2s;
  std::vector<bot::SweepData3> sweepData3s;
  bot::SearchStats stats;
  std::optional<bot::ShotSearch> search;
};

}  // namespace bot_test
