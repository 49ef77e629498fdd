#include "app/sim/scenario_runner.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/common/game_queries.hpp"
#include "app/common/player_strokes.hpp"
#include "app/sim/sim_output.hpp"
#include "app/sim/table_printer.hpp"
#include "audio/game_canvas_script.hpp"
#include "bot/simple_player.hpp"
#include "match/at_rest.hpp"
#include "match/game_manager.hpp"
#include "match/pocket_script.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "match/turn_camera.hpp"
#include "modes/free_style_manager.hpp"
#include "modes/time_trial_manager2.hpp"
#include "modes/tournament_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/ui/slider.hpp"
#include "record/pref_keys.hpp"

namespace app {

using nlohmann::json;
using platform::Object;

namespace {

json PrefValueJson(const platform::PrefValue& value) {
  return std::visit(
      [](const auto& v) -> json {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          return nullptr;
        } else {
          return v;
        }
      },
      value);
}

}  // namespace

ScenarioRunner::ScenarioRunner(const Scenario& scenario, GameServices& services, std::ostream& out,
                               float frameSeconds)
    : scenario_(scenario),
      services_(services),
      out_(out),
      frameSeconds_(frameSeconds),
      strokes_(scenario.strokes.begin(), scenario.strokes.end()) {
  platform::Prefs& prefs = *services_.prefs;
  // The equipment is this run's own and never written to the store (which may be the player's, with
  // --data-dir). Presets of the same keys win over the scenario's fields, as any preset would.
  equipment_ = {scenario_.board, scenario_.striker, scenario_.puckSet};
  const std::pair<record::IntPrefKey, std::optional<int> match::EquipmentChoice::*> equipmentKeys[] = {
      {record::kMyCarromBoard, &match::EquipmentChoice::board},
      {record::kMyStriker, &match::EquipmentChoice::striker},
      {record::kMyPuckSet, &match::EquipmentChoice::puckSet}};
  for (const auto& [key, value] : scenario_.prefs) {
    const auto equipment = std::find_if(std::begin(equipmentKeys), std::end(equipmentKeys),
                                        [&key = key](const auto& entry) { return entry.first.name == key; });
    if (equipment != std::end(equipmentKeys) && value.is_number_integer()) {
      equipment_.*(equipment->second) = value.get<int32_t>();
    } else if (value.is_number_integer()) {
      prefs.SetInt(key, value.get<int32_t>());
    } else if (value.is_number()) {
      prefs.SetFloat(key, value.get<float>());
    } else if (value.is_string()) {
      prefs.SetString(key, value.get<std::string>());
    }
  }
  services_.engine->GetRandom().Seed(scenario_.seed);
  services_.engine->ProvideService<match::MatchObserver>(this);
  services_.engine->ProvideService<match::EquipmentChoice>(&equipment_);
  prefs.SetWriteListener([this](std::string_view key, const platform::PrefValue& value) {
    Emit({{"event", "pref"}, {"key", key}, {"value", PrefValueJson(value)}});
  });
  services_.leaderBoard->onUsage = [this](const std::string& text) {
    Emit({{"event", "usage"}, {"text", text}});
  };
}

ScenarioRunner::~ScenarioRunner() {
  services_.prefs->SetWriteListener({});
  services_.leaderBoard->onUsage = {};
  services_.engine->ProvideService<match::MatchObserver>(nullptr);
  services_.engine->ProvideService<match::EquipmentChoice>(nullptr);
}

void ScenarioRunner::Emit(json event) {
  json line = {{"t", std::round(services_.engine->GetTime().gameTime * 1000.0) / 1000.0}};
  line.update(event);
  out_ << line.dump() << '\n';
}

match::GameManager* ScenarioRunner::Manager() const {
  return EnabledMatch(*services_.engine);
}

int ScenarioRunner::Run() {
  platform::Engine& engine = *services_.engine;
  engine.LoadScene(content::kMainSceneIndex);
  // Pick the mode on the menu, as the player would: the camera glides down and the mode starts.
  if (!LaunchMode(engine, scenario_.mode))
    return 1;
  int exitCode = 0;
  while (!Finished()) {
    if (engine.GetTime().gameTime > scenario_.timeLimit) {
      spdlog::error("the scenario did not reach its end within {} game seconds", scenario_.timeLimit);
      exitCode = 1;
      break;
    }
    if (playerStrokeDue_ && engine.GetTime().gameTime + 1e-9 >= strokeDueAt_ + AimSeconds()) {
      playerStrokeDue_ = false;
      PlayPlayerStroke();
    }
    engine.RunFrame(frameSeconds_);
    if (traceInterval_ > 0.0 && engine.GetTime().gameTime + 1e-9 >= nextTrace_) {
      nextTrace_ = engine.GetTime().gameTime + traceInterval_;
      Trace();
    }
  }
  Emit(State());
  return exitCode;
}

bool ScenarioRunner::Finished() const {
  switch (scenario_.until.kind) {
    case ScenarioUntil::Kind::BoardComplete:
      return gameOver_;
    case ScenarioUntil::Kind::GameOver:
      return scoreShown_;
    case ScenarioUntil::Kind::Strokes:
      // The placement after the Nth stroke is the (N + 1)th.
      return placements_ > scenario_.until.strokes || gameOver_;
    case ScenarioUntil::Kind::Seconds:
      return services_.engine->GetTime().gameTime + 1e-9 >= scenario_.until.seconds;
    case ScenarioUntil::Kind::Boards:
      // A match decided in fewer boards has no Nth: it stops at its end.
      return boardsDecided_ >= scenario_.until.boards || gameOver_;
  }
  return true;
}

void ScenarioRunner::ApplySetup() {
  match::GameManager* manager = Manager();
  if (manager == nullptr || !scenario_.setup)
    return;
  const ScenarioSetup& setup = *scenario_.setup;
  if (setup.turn)
    manager->turn = *setup.turn;
  if (setup.previousTurn)
    manager->previousTurn = *setup.previousTurn;
  if (setup.playerPucksTag)
    manager->playerPucksTag = *setup.playerPucksTag;
  if (setup.botPucksTag)
    manager->botPucksTag = *setup.botPucksTag;
  if (setup.isBreak)
    manager->isBreak = *setup.isBreak;
  if (setup.redCoveredBy)
    manager->redCoveredBy = *setup.redCoveredBy;
  if (setup.missedBefore)
    manager->missedBefore = *setup.missedBefore;
  if (setup.whitePuckCount)
    match::PocketScript::whitePuckCount = *setup.whitePuckCount;
  if (setup.blackPuckCount)
    match::PocketScript::blackPuckCount = *setup.blackPuckCount;
  if (setup.redPuckCount)
    match::PocketScript::redPuckCount = *setup.redPuckCount;
  if (setup.RedCoverNeeded)
    match::PocketScript::RedCoverNeeded = *setup.RedCoverNeeded;
  if (setup.StrikerPocketed)
    match::PocketScript::StrikerPocketed = *setup.StrikerPocketed;
  if (setup.isBreakComplete) {
    match::PocketScript2::isBreakComplete = *setup.isBreakComplete;
    if (*setup.isBreakComplete) {
      for (platform::RigidBody* puck : manager->PuckBodies(true))
        puck->SetConstraints(platform::physics::Constraints::kFree);
    }
  }
  if (auto* freeStyle = dynamic_cast<modes::FreeStyleManager*>(manager)) {
    if (setup.playerPoints || setup.botPoints)
      freeStyle->SetPoints(setup.playerPoints.value_or(freeStyle->playerPoints),
                           setup.botPoints.value_or(freeStyle->botPoints));
  }
  Object* pucks = manager->allPucks.Get();
  for (const PuckSetup& puck : setup.pucks) {
    Object* object = pucks != nullptr ? pucks->FindDescendant(puck.name) : nullptr;
    if (object == nullptr)
      continue;
    if (puck.pocket) {
      pendingPocketDrops_.emplace_back(puck.name, *puck.pocket);
      continue;
    }
    if (puck.x && puck.z)
      object->GetTransform().SetPosition({*puck.x, match::kRestHeight, *puck.z});
    if (puck.active)
      object->SetActive(*puck.active);
  }
  // Tournament. The setup applies within the toss, before its TossComplete counts the board in
  // play and shows the board's banner: boardNo is set one short so that the count makes it the
  // setup's, and the breaker waits for that count, which takes it from the first turn.
  if (auto* tournament = dynamic_cast<modes::TournamentManager*>(manager)) {
    if (setup.playerPoints)
      tournament->playerPoints = *setup.playerPoints;
    if (setup.botPoints)
      tournament->botPoints = *setup.botPoints;
    if (setup.playerPoints || setup.botPoints)
      tournament->ShowPoints();
    if (setup.boardNo)
      tournament->boardNo = *setup.boardNo - 1;
    pendingBreaker_ = setup.breaker;
  }
  // Time Trial: the clock.
  if (auto* timeTrial = dynamic_cast<modes::TimeTrialManager2*>(manager); timeTrial != nullptr && setup.time)
    timeTrial->time = *setup.time;
}

double ScenarioRunner::AimSeconds() const {
  if (scenario_.aimSeconds)
    return *scenario_.aimSeconds;
  // A person takes a while to aim; only a clock that runs while aiming needs it played out.
  return dynamic_cast<const modes::TimeTrialManager2*>(Manager()) != nullptr ? kTimedAimSeconds : 0.0;
}

void ScenarioRunner::DropPendingPucks() {
  match::GameManager* manager = Manager();
  if (manager == nullptr || pendingPocketDrops_.empty())
    return;
  Object* pucks = manager->allPucks.Get();
  for (const auto& [name, pocket] : pendingPocketDrops_) {
    Object* object = pucks != nullptr ? pucks->FindDescendant(name) : nullptr;
    if (object == nullptr)
      continue;
    object->SetActive(true);
    if (auto* body = object->GetComponent<platform::RigidBody>()) {
      body->SetConstraints(platform::physics::Constraints::kFree);
      body->SetVelocity(glm::vec3(0.0f));
    }
    object->GetTransform().SetPosition(manager->PocketDropPoint(pocket));
  }
  pendingPocketDrops_.clear();
}

void ScenarioRunner::PlayPlayerStroke() {
  match::GameManager* manager = Manager();
  if (manager == nullptr || !manager->moveStriker || manager->turn != match::kPlayerTurn)
    return;
  ScenarioStroke stroke;
  if (!strokes_.empty()) {
    stroke = strokes_.front();
    strokes_.pop_front();
  } else {
    stroke.kind = ScenarioStroke::Kind::Computer;
  }
  if (stroke.kind == ScenarioStroke::Kind::Computer) {
    const match::ScriptedStroke chosen = bot::ChooseSimpleStroke(*manager, false);
    stroke.kind = ScenarioStroke::Kind::Strike;
    stroke.x = chosen.x;
    stroke.angle = chosen.angle;
    stroke.strength = chosen.strength;
  }
  if (stroke.kind == ScenarioStroke::Kind::PocketFoul) {
    manager->DropStrikerIntoPocket(stroke.pocket);
    return;
  }
  // Drag the striker to x on the baseline, turn the stroke direction, pull the slider and let go.
  StrikeFromBaseline(*manager, stroke.x, stroke.angle, stroke.strength);
}

void ScenarioRunner::Trace() {
  match::GameManager* manager = Manager();
  if (manager == nullptr)
    return;
  std::vector<platform::RigidBody*> bodies = manager->PuckBodies(false);
  if (platform::RigidBody* striker = manager->StrikerBody())
    bodies.insert(bodies.begin(), striker);
  json moving = json::array();
  for (platform::RigidBody* body : bodies) {
    const float speed = glm::length(body->Velocity());
    if (speed < match::kRestSpeed)
      continue;
    const glm::vec3 at = body->GetTransform().Position();
    moving.push_back(
        {{"name", body == manager->StrikerBody() ? std::string("Striker") : body->GetObject().Name()},
         {"x", Round4(at.x)},
         {"y", Round4(at.y)},
         {"z", Round4(at.z)},
         {"speed", Round4(speed)}});
  }
  if (!moving.empty())
    Emit({{"event", "bodies"}, {"bodies", moving}});
}

// ---- Events ------------------------------------------------------------------------------------

void ScenarioRunner::OnBanner(const std::string& text) {
  Emit({{"event", "banner"}, {"text", text}});
}

void ScenarioRunner::OnPoints(const std::string& player, const std::string& bot) {
  Emit({{"event", "points"}, {"player", player}, {"bot", bot}});
}

void ScenarioRunner::OnBoardBanner(const std::string& text) {
  Emit({{"event", "boardBanner"}, {"text", text}});
  if (pendingBreaker_) {
    if (auto* tournament = dynamic_cast<modes::TournamentManager*>(Manager()))
      tournament->breaker = *pendingBreaker_;
    pendingBreaker_.reset();
  }
}

void ScenarioRunner::OnClock(const std::string& text) {
  Emit({{"event", "clock"}, {"text", text}});
}

void ScenarioRunner::OnTip(bool shown) {
  Emit({{"event", "tip"}, {"shown", shown}});
}

void ScenarioRunner::OnTurn(const std::string& turn, const std::string& previousTurn) {
  if (!setupDone_) {
    // The first turn is the toss's: the scenario's setup applies now, before the first placement.
    setupDone_ = true;
    ApplySetup();
    match::GameManager* manager = Manager();
    Emit({{"event", "turn"},
          {"turn", manager != nullptr ? manager->turn : turn},
          {"previousTurn", manager != nullptr ? manager->previousTurn : previousTurn}});
    return;
  }
  Emit({{"event", "turn"}, {"turn", turn}, {"previousTurn", previousTurn}});
}

void ScenarioRunner::OnPocketed(const std::string& name) {
  Emit({{"event", "pocketed"}, {"name", name}});
}

void ScenarioRunner::OnReturned(const std::string& name, float x, float z) {
  Emit({{"event", "returned"}, {"name", name}, {"x", Round4(x)}, {"z", Round4(z)}});
}

void ScenarioRunner::OnFloor(const std::string& name) {
  Emit({{"event", "floor"}, {"name", name}});
}

void ScenarioRunner::OnRest() {
  Emit({{"event", "rest"}});
  if (pictures_ == nullptr)
    return;
  if (match::GameManager* manager = Manager()) {
    *pictures_ << "t = " << services_.engine->GetTime().gameTime << " s\n"
               << DrawTable(*manager) << std::flush;
  }
}

void ScenarioRunner::OnForcedRest(const std::vector<match::MovingBody>& moving) {
  json bodies = json::array();
  for (const match::MovingBody& body : moving)
    bodies.push_back({{"name", body.name}, {"speed", Round4(body.speed)}});
  Emit({{"event", "forcedRest"}, {"bodies", bodies}});
}

void ScenarioRunner::OnBodyRecovered(const std::string& name) {
  Emit({{"event", "recovered"}, {"name", name}});
}

void ScenarioRunner::OnBoardDecided() {
  ++boardsDecided_;
}

void ScenarioRunner::OnGameOver(bool hasWon, const std::string& title) {
  gameOver_ = true;
  hasWon_ = hasWon;
  Emit({{"event", "gameOver"}, {"hasWon", hasWon}, {"title", title}});
}

void ScenarioRunner::OnScoreShown(int value) {
  scoreShown_ = true;
  Emit({{"event", "scoreShown"}, {"value", value}});
}

void ScenarioRunner::OnStroke(const std::string& turn) {
  ++strokesPlayed_;
  Emit({{"event", "stroke"}, {"turn", turn}});
  DropPendingPucks();
}

void ScenarioRunner::OnStrokeDue(const std::string& turn) {
  ++placements_;
  if (turn == match::kPlayerTurn) {
    playerStrokeDue_ = true;
    strokeDueAt_ = services_.engine->GetTime().gameTime;
  }
}

std::optional<match::ScriptedStroke> ScenarioRunner::NextBotStroke() {
  OnStrokeDue(match::kBotTurn);
  if (strokes_.empty()) {
    match::GameManager* manager = Manager();
    if (!scenario_.builtInOpponent || manager == nullptr || manager->isBreak)
      return std::nullopt;
    return bot::ChooseSimpleStroke(*manager, true);
  }
  const ScenarioStroke stroke = strokes_.front();
  strokes_.pop_front();
  switch (stroke.kind) {
    case ScenarioStroke::Kind::Computer:
      return std::nullopt;
    case ScenarioStroke::Kind::PocketFoul:
      return match::ScriptedStroke{match::ScriptedStroke::Kind::PocketFoul, 0, 0, 0, stroke.pocket};
    case ScenarioStroke::Kind::Strike:
      break;
  }
  return match::ScriptedStroke{match::ScriptedStroke::Kind::Strike, stroke.x, stroke.angle, stroke.strength,
                               0};
}

json ScenarioRunner::State() const {
  json state = {{"event", "state"}};
  match::GameManager* manager = Manager();
  json pucks = json::array();
  if (manager != nullptr) {
    for (platform::RigidBody* puck : manager->PuckBodies(true)) {
      const glm::vec3 at = puck->GetTransform().Position();
      pucks.push_back({{"name", puck->GetObject().Name()},
                       {"active", puck->GetObject().ActiveSelf()},
                       {"x", Round4(at.x)},
                       {"y", Round4(at.y)},
                       {"z", Round4(at.z)}});
    }
    state["turn"] = manager->turn;
    state["previousTurn"] = manager->previousTurn;
    state["playerPucksTag"] = manager->playerPucksTag;
    state["botPucksTag"] = manager->botPucksTag;
    state["redCoveredBy"] = manager->redCoveredBy;
    state["missedBefore"] = manager->missedBefore;
    state["isBreak"] = manager->isBreak;
    if (platform::RigidBody* striker = manager->StrikerBody()) {
      const glm::vec3 at = striker->GetTransform().Position();
      state["striker"] = {{"x", Round4(at.x)}, {"y", Round4(at.y)}, {"z", Round4(at.z)}};
    }
    if (Object* region = manager->playerRegion.Get())
      state["playerRegionX"] = Round4(region->GetTransform().Position().x);
    // Time Trial: the clock.
    if (const auto* timeTrial = dynamic_cast<const modes::TimeTrialManager2*>(manager)) {
      state["time"] = Round4(timeTrial->time);
      state["stopTime"] = timeTrial->stopTime;
      state["hasWon"] = timeTrial->hasWon;
    }
    // Tournament: hasWon is null until the tournament has been decided.
    if (const auto* tournament = dynamic_cast<const modes::TournamentManager*>(manager)) {
      state["playerPoints"] = tournament->playerPoints;
      state["botPoints"] = tournament->botPoints;
      state["boardNo"] = tournament->boardNo;
      state["breaker"] = tournament->breaker;
      state["hasWon"] = gameOver_ ? json(hasWon_) : json(nullptr);
    }
    // Free Style: hasWon is null until the board has been decided.
    if (const auto* freeStyle = dynamic_cast<const modes::FreeStyleManager*>(manager)) {
      state["playerPoints"] = freeStyle->playerPoints;
      state["botPoints"] = freeStyle->botPoints;
      state["hasWon"] = gameOver_ ? json(hasWon_) : json(nullptr);
    }
  }
  state["pucks"] = pucks;
  state["counters"] = {{"whitePuckCount", match::PocketScript::whitePuckCount},
                       {"blackPuckCount", match::PocketScript::blackPuckCount},
                       {"redPuckCount", match::PocketScript::redPuckCount},
                       {"RedCoverNeeded", match::PocketScript::RedCoverNeeded},
                       {"StrikerPocketed", match::PocketScript::StrikerPocketed},
                       {"isBreakComplete", match::PocketScript2::isBreakComplete}};
  return state;
}

}  // namespace app
