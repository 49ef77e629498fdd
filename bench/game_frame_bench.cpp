// The cost of a frame of the whole game in a window (off-screen, this machine's OpenGL), in a
// Quick Play match: the player's side played by the built-in player, the computer opponent
// searching on its turns. Each iteration is one frame of 1/60 s; the counters split its mean
// wall-clock time into logic (input, the game's own calls, routines), physics, UI and render
// submission, in milliseconds, with the 99th percentile and the worst frame of logic + physics.
// Goal: logic and physics together at most 2 ms a frame. Rendering here is Mesa's software
// renderer, which draws inside the GL calls, so "render_ms" holds the drawing itself; the CPU
// column is the main thread's own time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "app/common/game_queries.hpp"
#include "app/common/game_services.hpp"
#include "app/common/game_window.hpp"
#include "app/common/player_strokes.hpp"
#include "app/common/screen_capture.hpp"
#include "content/game_content.hpp"
#include "match/game_manager.hpp"
#include "platform/core/scene.hpp"

namespace {

void BM_MatchFrame(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  app::CommonOptions options;
  app::GameSetup setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory);
  if (!setup.services) {
    state.SkipWithError(setup.error.c_str());
    return;
  }
  std::string error;
  std::unique_ptr<app::GameWindow> window = app::GameWindow::OpenOffscreen(
      *setup.services, {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))}, error);
  if (!window) {
    state.SkipWithError(("no off-screen OpenGL: " + error).c_str());
    return;
  }
  platform::Engine& engine = *setup.services->engine;
  engine.LoadScene(content::kMainSceneIndex);
  if (!app::BringToScreen(*window, app::Screen::kMatch)) {
    state.SkipWithError("the match did not start");
    return;
  }
  platform::FrameProfile total;
  std::vector<double> logicAndPhysics;
  logicAndPhysics.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    if (match::GameManager* manager = app::RunningMatch(engine);
        manager != nullptr && manager->moveStriker && manager->turn == match::kPlayerTurn) {
      app::PlayBuiltInPlayerStroke(*manager);
    }
    window->Frame(1.0f / 60.0f);
    const platform::FrameProfile& frame = engine.LastFrameProfile();
    total.inputMs += frame.inputMs;
    total.logicMs += frame.logicMs;
    total.physicsMs += frame.physicsMs;
    total.uiMs += frame.uiMs;
    total.renderMs += frame.renderMs;
    logicAndPhysics.push_back(frame.inputMs + frame.logicMs + frame.physicsMs);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["logic_ms"] = (total.inputMs + total.logicMs) / n;
  state.counters["physics_ms"] = total.physicsMs / n;
  state.counters["logic_physics_ms"] = (total.inputMs + total.logicMs + total.physicsMs) / n;
  // Wall-clock figures: the software renderer's threads can hold the main thread off the core, so
  // the worst frame says less than the 99th percentile.
  std::sort(logicAndPhysics.begin(), logicAndPhysics.end());
  if (!logicAndPhysics.empty()) {
    state.counters["p99_logic_physics_ms"] = logicAndPhysics[logicAndPhysics.size() * 99 / 100];
    state.counters["worst_logic_physics_ms"] = logicAndPhysics.back();
  }
  state.counters["ui_ms"] = total.uiMs / n;
  state.counters["render_ms"] = total.renderMs / n;
}
BENCHMARK(BM_MatchFrame)
    ->Args({1280, 720})
    ->Args({1080, 1920})
    ->Iterations(1800)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
