// The computer opponent's whole shot search on a full rack (all 19 pucks at their rack places, the
// opening complete): the time spent inside the search's slices (goal: at most 30 ms in all) and
// the longest slice between two waits (goal: at most 2 ms), with the number of sweep tests made.
// One case per board of the catalogue's extremes: board 0 (0.15 units, 1 degree) and board 9
// (0.1 units, 1 degree, the finest search).
//
// The time is the search's own, measured inside it by bot::SearchStats: the frames it waits
// through (and the physics steps they run) are not counted.

#include <benchmark/benchmark.h>

#include "app/common/game_queries.hpp"
#include "app/common/game_services.hpp"
#include "bot/computer_opponent.hpp"
#include "match/game_manager.hpp"
#include "match/pocket_script.hpp"
#include "match/rack.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "match/turn_camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "record/pref_keys.hpp"

namespace {

using platform::Object;
using platform::RigidBody;

constexpr float kFrame = 1.0f / 60.0f;

/// A Quick Play game stopped after its toss, the rack on the board, the opponent to search.
struct RackedTable {
  explicit RackedTable(int board) {
    app::CommonOptions options;
    options.seed = 1;
    setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory, app::Looks::kNone);
    if (!setup.services)
      return;
    record::SetPref(*setup.services->prefs, record::kMyCarromBoard, board);
    platform::Engine& engine = *setup.services->engine;
    engine.LoadScene(content::kMainSceneIndex);
    engine.RunFrame(kFrame);
    auto* menuSide = engine.CurrentScene().FindComponents<match::TurnCamera>().front();
    menuSide->OnClickPractice();
    menuSide->startTurnMet();
    for (int frame = 0; frame < 2000 && (Manager() == nullptr || Manager()->turn.empty()); ++frame)
      engine.RunFrame(kFrame);
    manager = Manager();
    if (manager == nullptr)
      return;
    manager->StopAllRoutines();
    manager->turn = match::kBotTurn;
    manager->isBreak = false;
    match::PocketScript2::isBreakComplete = true;
    Object* root = manager->allPucks.Get();
    const glm::vec3 centre = root->GetTransform().Position();
    const std::vector<RigidBody*> pucks = manager->PuckBodies(true);
    for (size_t i = 0; i < pucks.size(); ++i) {
      pucks[i]->GetObject().SetActive(true);
      pucks[i]->SetPosition(centre + match::RackPlace(i));
      pucks[i]->SetConstraints(platform::physics::Constraints::kFree);
    }
    RigidBody* striker = manager->StrikerBody();
    const glm::vec3 spot = manager->botRegion.Get()->GetTransform().Position();
    striker->SetConstraints(platform::physics::Constraints::kFrozen);
    striker->SetPosition({spot.x, match::kCarryHeight, spot.z});
  }
  ~RackedTable() { match::PocketScript2::isBreakComplete = false; }

  match::GameManager* Manager() { return app::EnabledMatch(*setup.services->engine); }

  /// One whole search, frames run until it ends; false if it did not end.
  bool Search() {
    bot::ComputerOpponent* opponent = bot::OpponentOf(*manager);
    if (opponent == nullptr)
      return false;
    const platform::RoutineHandle handle = manager->StartRoutine(opponent->SearchShots(*manager));
    for (int frame = 0; frame < 100000 && manager->IsRoutineRunning(handle); ++frame) {
      setup.services->engine->RunFrame(kFrame);
    }
    const bool ended = !manager->IsRoutineRunning(handle);
    manager->sweepData2s = {};
    manager->sweepData3s = {};
    manager->primarySweeps = {};
    return ended;
  }

  app::GameSetup setup;
  match::GameManager* manager = nullptr;
};

void BM_OpponentSearchFullRack(benchmark::State& state) {
  RackedTable table(static_cast<int>(state.range(0)));
  if (table.manager == nullptr) {
    state.SkipWithError("the match did not start");
    return;
  }
  double longest = 0.0;
  for (auto _ : state) {
    if (!table.Search()) {
      state.SkipWithError("the search did not end");
      return;
    }
    const bot::SearchStats& stats = table.manager->searchStats;
    state.SetIterationTime(stats.cpuSeconds);
    longest = std::max(longest, stats.longestSlice);
  }
  const bot::SearchStats& stats = table.manager->searchStats;
  state.counters["longest_slice_ms"] = longest * 1000.0;
  state.counters["sweep_tests"] = stats.sweepTests;
  state.counters["slices"] = stats.slices;
  state.counters["free_positions"] = stats.freePositions;
  state.counters["records"] = stats.chainTests;
}
BENCHMARK(BM_OpponentSearchFullRack)
    ->Arg(0)
    ->Arg(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
