// How much faster than real time a whole Quick Play board runs in the simulator, from the toss to
// the game-over count-up, one core, no window: with the built-in player on both sides
// (BM_QuickPlayBoard, goal: at least 300 game seconds per second), and against the computer
// opponent (BM_QuickPlayAgainstComputer, goal: at least 400). The argument is the seed; each board
// is played in a fresh game, so it is the board its seed names whatever ran before it. The counter
// "game_s_per_cpu_s" is the figure (game seconds per second of the thread's CPU time; the machine
// is shared, so "game_s_per_wall_s" is lower when it is busy). Three repetitions; min, median and
// max are theirs. Run pinned to one core: taskset -c 3 build/bench/quickplay_speed_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

#include "app/common/fresh_game.hpp"
#include "app/common/game_services.hpp"
#include "app/sim/scenario_runner.hpp"
#include "bench_support.hpp"

namespace {

void RunBoards(benchmark::State& state, bool builtInOpponent) {
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
  double cpuSeconds = 0.0;
  uint64_t seed = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) {
    app::StartFreshGame();  // the board its seed names, whatever ran before it
    app::CommonOptions options;
    options.seed = seed;
    app::GameSetup setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory, app::Looks::kNone);
    if (!setup.services) {
      state.SkipWithError(setup.error.c_str());
      return;
    }
    app::Scenario scenario;
    scenario.seed = seed;
    scenario.until.kind = app::ScenarioUntil::Kind::GameOver;
    scenario.builtInOpponent = builtInOpponent;
    std::ostringstream out;
    app::ScenarioRunner runner(scenario, *setup.services, out);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = bench::ThreadCpuSeconds();
    runner.Run();
    cpuSeconds += bench::ThreadCpuSeconds() - cpuStart;
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gameSeconds += setup.services->engine->GetTime().gameTime;
  }
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["game_s_per_cpu_s"] = gameSeconds / cpuSeconds;
  state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
}
void BM_QuickPlayBoard(benchmark::State& state) {
  RunBoards(state, true);
}
void BM_QuickPlayAgainstComputer(benchmark::State& state) {
  RunBoards(state, false);
}
void Spread(benchmark::internal::Benchmark* b) {
  bench::WithSpread(b, 3);
}
BENCHMARK(BM_QuickPlayBoard)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(5)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->Apply(Spread);
BENCHMARK(BM_QuickPlayAgainstComputer)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(5)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->Apply(Spread);

}  // namespace

BENCHMARK_MAIN();
