// The computer opponent's whole shot search on a full rack (all 19 pucks at their rack places, the
// opening complete), on every board of the catalogue (the argument), each in a fresh game of its
// own; the second argument 0 runs it with every sweep walking the physics world's tree, as before
// the sweeps through a still world were answered from its leaves (1, as the game runs). The time is
// the thread's CPU time of the whole search, from its start to its end, the frames
// it waits through (and the physics steps they run) included: goal at most 10 ms on every board.
// The counters: "slices_ms", the CPU time inside the search's slices alone; "longest_slice_ms", the
// longest single slice between two waits (goal at most 2 ms); "frames", the frames run meanwhile;
// and the search's own counts. Five repetitions of ten searches each; min, median and max are
// those of the repetitions.
//
// Run pinned to one core: taskset -c 3 build/bench/opponent_search_bench

#include <benchmark/benchmark.h>

#include "app/common/fresh_game.hpp"
#include "app/common/game_queries.hpp"
#include "app/common/game_services.hpp"
#include "bench_support.hpp"
#include "bot/computer_opponent.hpp"
#include "match/game_manager.hpp"
#include "match/pocket_script.hpp"
#include "match/rack.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "match/turn_camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/internal/plain_queries.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "record/pref_keys.hpp"

namespace {

using platform::Object;
using platform::RigidBody;

constexpr float kFrame = 1.0f / 60.0f;

/// A Quick Play game stopped after its toss, the rack on the board, the opponent to search.
struct RackedTable {
  explicit RackedTable(int board) {
    app::StartFreshGame();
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
    frames = 0;
    bot::ComputerOpponent* opponent = bot::OpponentOf(*manager);
    if (opponent == nullptr)
      return false;
    const platform::RoutineHandle handle = manager->StartRoutine(opponent->SearchShots(*manager));
    for (int frame = 0; frame < 100000 && manager->IsRoutineRunning(handle); ++frame) {
      setup.services->engine->RunFrame(kFrame);
      ++frames;
    }
    const bool ended = !manager->IsRoutineRunning(handle);
    manager->sweepData2s = {};
    manager->sweepData3s = {};
    manager->primarySweeps = {};
    return ended;
  }

  app::GameSetup setup;
  match::GameManager* manager = nullptr;
  int frames = 0;  // frames the last search ran through
};

void BM_OpponentSearchFullRack(benchmark::State& state) {
  RackedTable table(static_cast<int>(state.range(0)));
  if (table.manager == nullptr) {
    state.SkipWithError("the match did not start");
    return;
  }
  platform::physics::internal::PlainQueries::UseLeaves(table.manager->Physics().World(), state.range(1) == 1);
  double longest = 0.0;
  double slices = 0.0;
  for (auto _ : state) {
    const double start = bench::ThreadCpuSeconds();
    if (!table.Search()) {
      state.SkipWithError("the search did not end");
      return;
    }
    state.SetIterationTime(bench::ThreadCpuSeconds() - start);
    const bot::SearchStats& stats = table.manager->searchStats;
    slices += stats.cpuSeconds;
    longest = std::max(longest, stats.longestSlice);
  }
  const bot::SearchStats& stats = table.manager->searchStats;
  state.counters["slices_ms"] = slices * 1000.0 / static_cast<double>(state.iterations());
  state.counters["longest_slice_ms"] = longest * 1000.0;
  state.counters["frames"] = table.frames;
  state.counters["sweep_tests"] = stats.sweepTests;
  state.counters["slices"] = stats.slices;
  state.counters["free_positions"] = stats.freePositions;
  state.counters["records"] = stats.chainTests;
}
BENCHMARK(BM_OpponentSearchFullRack)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 9, 1), {1, 0}})
    ->ArgNames({"board", "leaves"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Apply([](benchmark::internal::Benchmark* b) { bench::WithSpread(b, 5); });

}  // namespace

BENCHMARK_MAIN();
