// Shot resolution: waiting until the table is at rest, the foul check of the last puck of a colour,
// and the rules that decide what comes back to the board and who strikes next.

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "match/at_rest.hpp"
#include "match/forced_rest.hpp"
#include "match/game_manager.hpp"
#include "match/match_observer.hpp"
#include "match/pocket_script.hpp"
#include "match/pucks_on_board.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "record/pref_keys.hpp"

namespace match {

using platform::Object;
using platform::physics::Constraints;

void GameManager::StopTableByForce() {
  std::vector<MovingBody> moving;
  std::string list;
  const auto stop = [&](platform::RigidBody& body, const std::string& name) {
    const float speed = glm::length(body.Velocity());
    if (!AtRest(body)) {
      moving.push_back({name, speed});
      list += fmt::format("{}{} at {:.3g} units/s", list.empty() ? "" : ", ", name, speed);
    }
    body.SetVelocity(glm::vec3(0.0f));
    body.SetAngularVelocity(glm::vec3(0.0f));
  };
  if (platform::RigidBody* striker = StrikerBody())
    stop(*striker, "Striker");
  for (platform::RigidBody* puck : PuckBodies(false))
    stop(*puck, puck->GetObject().Name());
  spdlog::warn("the table had not come to rest {} s after the stroke; stopped where they were: {}",
               kForcedRestSeconds, list.empty() ? std::string("nothing was still moving") : list);
  if (MatchObserver* observer = Observer())
    observer->OnForcedRest(moving);
}

platform::Routine GameManager::WaitForAllCoinsToStop() {
  const auto anyMoving = [this] {
    if (platform::RigidBody* striker = StrikerBody(); striker != nullptr && !AtRest(*striker))
      return true;
    for (const platform::RigidBody* puck : PuckBodies(false)) {
      if (!AtRest(*puck))
        return true;
    }
    return false;
  };
  const double struck = GetEngine().GetTime().gameTime;
  const auto overdue = [&] { return GetEngine().GetTime().gameTime - struck >= kForcedRestSeconds; };
  co_await platform::Seconds(1.0f);
  for (;;) {
    while (anyMoving() && !overdue())
      co_await platform::Seconds(1.0f);
    if (overdue()) {
      // Something never comes to rest (a fault of the physics): stop everything where it is, so
      // the board goes on.
      StopTableByForce();
      break;
    }
    co_await platform::Seconds(0.5f);
    if (!anyMoving())
      break;
    co_await platform::Seconds(1.0f);
  }
  if (MatchObserver* observer = Observer())
    observer->OnRest();
  isBreak = false;
  // A frozen puck is held by the floor (off the table or on its frame) until the floor's pass
  // returns it; freeing it would let it land on the floor again and come back twice.
  const auto setOnTable = [this](Constraints constraints) {
    for (platform::RigidBody* puck : PuckBodies(false)) {
      if (puck->Constraints() != Constraints::kFrozen)
        puck->SetConstraints(constraints);
    }
  };
  if (PocketScript2::isBreakComplete) {
    if (Object* pockets = dummyPockets.Get()) {
      for (PocketScript2* sensor : pockets->GetComponentsInChildren<PocketScript2>(true))
        sensor->Remove();
      setOnTable(Constraints::kFree);
      pockets->SetActive(false);
    } else {
      setOnTable(Constraints::kFree);
    }
  } else {
    setOnTable(Constraints::kUpright);
  }
  if (platform::RigidBody* striker = StrikerBody())
    striker->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
  AllCoinsStopped();
}

platform::RigidBody* GameManager::FirstInactivePuck(const std::vector<std::string>& tagList,
                                                    bool excludeRed) const {
  for (platform::RigidBody* puck : PuckBodies(true)) {
    const std::string& tag = puck->GetObject().Tag();
    if (puck->GetObject().ActiveSelf())
      continue;
    if (excludeRed && tag == tags::kRedPuck)
      continue;
    if (HasTag(tagList, tag))
      return puck;
  }
  return nullptr;
}

void GameManager::ReturnPuck(platform::RigidBody& puck) {
  // ResetPuck takes the puck's collider: the one on the puck's body object or under it.
  platform::Collider* collider = puck.GetObject().GetComponentInChildren<platform::Collider>(true);
  if (collider != nullptr)
    ResetPuck(*collider);
}

void GameManager::DetectFoul() {
  const PucksOnBoard count = CountPucksOnBoard(*this);
  if (count.red == 0 || (count.white > 0 && count.black > 0))
    return;
  const auto returnLast = [this](std::string_view colour, int left) {
    if (left > 0)
      return;
    if (turn == kPlayerTurn && HasTag(playerPucksTag, colour))
      StartRoutine(ShowGameInfo("FOUL! RED MUST BE POCKETED"));
    for (platform::RigidBody* puck : PuckBodies(true)) {
      if (!puck->GetObject().ActiveSelf() && puck->GetObject().HasTag(colour)) {
        ReturnPuck(*puck);
        break;
      }
    }
  };
  returnLast(tags::kWhitePuck, count.white);
  returnLast(tags::kBlackPuck, count.black);
}

void GameManager::AllCoinsStopped() {
  RecordPlayerPocketed();
  DetectFoul();
  if (!StrikerFoul())
    RedCoverRules();
  ContinueOrEndBoard();
}

void GameManager::RecordPlayerPocketed() {
  if (turn != kPlayerTurn)
    return;
  record::AddToCounter(
      Prefs(), record::kTotalPucksPocketed,
      PocketScript::whitePuckCount + PocketScript::blackPuckCount + PocketScript::redPuckCount);
}

const std::vector<std::string>& GameManager::TurnSidePucksTag() const {
  return turn == kPlayerTurn ? playerPucksTag : botPucksTag;
}

bool GameManager::OwnColourPocketed() const {
  const std::vector<std::string>& side = TurnSidePucksTag();
  return (HasTag(side, tags::kWhitePuck) && PocketScript::whitePuckCount > 0) ||
         (HasTag(side, tags::kBlackPuck) && PocketScript::blackPuckCount > 0);
}

void GameManager::ClearShotCounters() {
  PocketScript::whitePuckCount = 0;
  PocketScript::blackPuckCount = 0;
  PocketScript::redPuckCount = 0;
  PocketScript::RedCoverNeeded = false;
}

void GameManager::ReturnRed() {
  for (platform::RigidBody* puck : PuckBodies(true)) {
    if (puck->GetObject().HasTag(tags::kRedPuck)) {
      ReturnPuck(*puck);
      break;
    }
  }
}

void GameManager::ReturnOwnPuck() {
  if (platform::RigidBody* own = FirstInactivePuck(TurnSidePucksTag(), true))
    ReturnPuck(*own);
}

void GameManager::PassTurn() {
  if (turn == kPlayerTurn) {
    turn = kBotTurn;
  } else if (turn == kBotTurn) {
    turn = kPlayerTurn;
  }
}

bool GameManager::StrikerFoul() {
  if ((turn != kPlayerTurn && turn != kBotTurn) || !PocketScript::StrikerPocketed)
    return false;
  // On either side: a waiting red and one own puck come back; the turn passes.
  const bool redPending = PocketScript::redPuckCount == 1 || PocketScript::RedCoverNeeded;
  StartRoutine(ShowGameInfo("FOUL! STRIKER POCKETED"));
  if (redPending)
    ReturnRed();
  ReturnOwnPuck();
  ClearShotCounters();
  PocketScript::StrikerPocketed = false;
  PassTurn();
  return true;
}

void GameManager::RedCoverRules() {
  const bool isPlayer = turn == kPlayerTurn;
  const bool isBot = turn == kBotTurn;
  if (!isPlayer && !isBot)
    return;
  const bool ownColour = OwnColourPocketed();
  const bool redPocketed = PocketScript::redPuckCount == 1;
  const bool redPending = redPocketed || PocketScript::RedCoverNeeded;
  const auto clearColours = [] {
    PocketScript::whitePuckCount = 0;
    PocketScript::blackPuckCount = 0;
  };
  if (ownColour && redPending) {
    // An own puck with the red, pocketed now or waiting for its cover: the red is covered; play on.
    ClearShotCounters();
    redCoveredBy = isPlayer ? kPlayerSide : kBotSide;
    if (isBot)
      missedBefore = false;
  } else if (ownColour) {
    // An own puck, and no red pocketed or waiting: the side plays on.
    clearColours();
    if (isBot)
      missedBefore = false;
  } else if (!redPocketed && PocketScript::RedCoverNeeded) {
    // The red waited for its cover and no own puck followed: the red comes back; the turn passes.
    if (isPlayer)
      StartRoutine(ShowGameInfo("FAILED TO COVER RED"));
    ReturnRed();
    clearColours();
    PocketScript::RedCoverNeeded = false;
    if (isBot)
      missedBefore = true;
    PassTurn();
  } else if (!redPocketed) {
    // No own puck and no red: the turn passes.
    clearColours();
    if (isBot)
      missedBefore = true;
    PassTurn();
  } else {
    // The red alone, with no own puck: it must be covered by the next shot; the side plays on.
    if (isPlayer)
      StartRoutine(ShowGameInfo("RED NEEDS TO BE COVERED"));
    PocketScript::redPuckCount = 0;
    PocketScript::RedCoverNeeded = true;
    if (isBot)
      missedBefore = false;
  }
}

void GameManager::ContinueOrEndBoard() {
  if (!IsBoardComplete()) {
    AllCoinsStoppedDone();
    return;
  }
  if (previousTurn == kPlayerTurn)
    StartRoutine(ResetCam());
  if (MatchObserver* observer = Observer())
    observer->OnBoardDecided();
  BoardComplete();
}

bool GameManager::IsBoardComplete() {
  const PucksOnBoard count = CountPucksOnBoard(*this);
  if (count.red > 0)
    return false;
  return count.white == 0 || count.black == 0;
}

bool GameManager::MustPocketRed() {
  bool red = false;
  int own = 0;
  for (const platform::RigidBody* puck : PuckBodies(false)) {
    const std::string& tag = puck->GetObject().Tag();
    if (tag == tags::kRedPuck) {
      red = true;
    } else if (HasTag(botPucksTag, tag)) {
      ++own;
    }
  }
  return red && own == 1;
}

}  // namespace match
