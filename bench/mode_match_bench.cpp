// How fast a whole match of each mode runs in the simulator, one core, no window, the player's side
// the built-in player and the opponent the computer (as `carrom-sim --mode M --seed N` plays it):
// a whole Tournament (BM_TournamentMatch), a Free Style board (BM_FreeStyleMatch) and a Time Trial
// run (BM_TimeTrialRun, the argument the built-in player's aiming seconds before each stroke, 3 as
// the simulator's default). Each benchmark plays seeds 1 to 10 once. The counters:
//   game_s_per_wall_s  game seconds per wall second over the ten matches (the speed figure)
//   game_s             mean game seconds of a match, from the menu to the game-over count-up
//   boards             mean boards a match took (a Tournament's boards; 1 for the others)
//   won                share of the matches the player's side won
//   cleared            Time Trial: share of the runs that cleared the table before the clock ran out
//   time_left          Time Trial: mean seconds left on the clock of the cleared runs (0 if none)
//   pucks_left         Time Trial: mean pucks left on the table at the end of a run

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "app/common/fresh_game.hpp"
#include "app/common/game_services.hpp"
#include "app/sim/scenario_runner.hpp"

namespace {

constexpr int kSeeds = 10;

void PlayMatches(benchmark::State& state, const std::string& mode, std::optional<float> aimSeconds) {
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
  int matches = 0;
  int boards = 0;
  int won = 0;
  int cleared = 0;
  double timeLeft = 0.0;
  int pucksLeft = 0;
  for (auto _ : state) {
    for (int seed = 1; seed <= kSeeds; ++seed) {
      app::StartFreshGame();  // the match its seed names, whatever ran before it
      app::CommonOptions options;
      options.seed = static_cast<uint64_t>(seed);
      app::GameSetup setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory, app::Looks::kNone);
      if (!setup.services) {
        state.SkipWithError(setup.error.c_str());
        return;
      }
      app::Scenario scenario;
      scenario.mode = mode;
      scenario.seed = options.seed;
      scenario.until.kind = app::ScenarioUntil::Kind::GameOver;
      scenario.aimSeconds = aimSeconds;
      scenario.timeLimit = 100000.0;
      std::ostringstream out;
      app::ScenarioRunner runner(scenario, *setup.services, out);
      const auto start = std::chrono::steady_clock::now();
      if (runner.Run() != 0 || !runner.GameIsOver()) {
        state.SkipWithError(("the match of seed " + std::to_string(seed) + " did not end").c_str());
        return;
      }
      wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      gameSeconds += setup.services->engine->GetTime().gameTime;
      ++matches;
      boards += runner.BoardsDecided();
      won += runner.HasWon() ? 1 : 0;
      const nlohmann::json end = runner.State();
      if (end.contains("time")) {
        int left = 0;
        for (const nlohmann::json& puck : end["pucks"])
          left += puck["active"].get<bool>() ? 1 : 0;
        pucksLeft += left;
        if (runner.HasWon()) {
          ++cleared;
          timeLeft += std::max(0.0, end["time"].get<double>());
        }
      }
    }
  }
  const double count = std::max(1, matches);
  state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
  state.counters["game_s"] = gameSeconds / count;
  state.counters["boards"] = boards / count;
  state.counters["won"] = won / count;
  if (mode == "TimeTrial") {
    state.counters["cleared"] = cleared / count;
    state.counters["time_left"] = cleared > 0 ? timeLeft / cleared : 0.0;
    state.counters["pucks_left"] = pucksLeft / count;
  }
}

void BM_TournamentMatch(benchmark::State& state) {
  PlayMatches(state, "Tournament", std::nullopt);
}
void BM_FreeStyleMatch(benchmark::State& state) {
  PlayMatches(state, "FreeStyle", std::nullopt);
}
void BM_TimeTrialRun(benchmark::State& state) {
  PlayMatches(state, "TimeTrial", static_cast<float>(state.range(0)));
}
BENCHMARK(BM_TournamentMatch)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_FreeStyleMatch)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TimeTrialRun)->Arg(3)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
