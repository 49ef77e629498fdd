// How much faster than real time a whole Quick Play board runs in the simulator, from the toss to
// the game-over count-up, one core, no window: with the built-in player on both sides
// (BM_QuickPlayBoard, goal: at least 300 game seconds per wall second), and against the computer
// opponent (BM_QuickPlayAgainstComputer). The counter "game_s_per_wall_s" is the figure.

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

#include "app/common/fresh_game.hpp"
#include "app/common/game_services.hpp"
#include "app/sim/scenario_runner.hpp"

namespace {

void RunBoards(benchmark::State& state, bool builtInOpponent) {
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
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
    runner.Run();
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gameSeconds += setup.services->engine->GetTime().gameTime;
  }
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
}
void BM_QuickPlayBoard(benchmark::State& state) {
  RunBoards(state, true);
}
void BM_QuickPlayAgainstComputer(benchmark::State& state) {
  RunBoards(state, false);
}
BENCHMARK(BM_QuickPlayBoard)->Arg(1)->Arg(2)->Arg(3)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_QuickPlayAgainstComputer)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(5)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
