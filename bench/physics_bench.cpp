// Costs of the physics world on a carrom table: one 0.02-s step of a break (20 moving bodies), one
// step with everything at rest, a sweep test of a striker, and an overlap-sphere query.
//
// Goals on the development machine: every break step <= 1 ms (the 99th percentile of single
// steps, counter "step_p99_ms"), resting step <= 0.05 ms, sweep <= 20 us, overlap <= 5 us.
// Run pinned to one core: taskset -c 3 build/bench/physics_bench

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "bench_support.hpp"
#include "platform/physics/world.hpp"
#include "table_calibration_scene.hpp"

namespace {

using namespace platform::physics;
using namespace table_calibration;

struct Scene {
  std::unique_ptr<World> world = std::make_unique<World>();
  Table table;
  std::vector<BodyId> pucks;
  BodyId striker;
};

// The game's table with the 19 pucks racked and the striker on the player's baseline.
Scene MakeRack(Constraints constraints = Constraints::kFree) {
  Scene scene;
  scene.table = BuildTable(*scene.world);
  const content::BoardDimensions& d = scene.table.dimensions;
  for (const glm::vec2& place : RackPlaces(d)) {
    scene.pucks.push_back(
        AddPuck(*scene.world, scene.table, {place.x, d.RestHeight(), place.y}, constraints));
  }
  scene.striker = AddStriker(*scene.world, scene.table,
                             scene.table.geometry.playerSpot + glm::vec3(0.05f, 0, 0), constraints);
  return scene;
}

// A hard break: the striker sent into the rack at the hardest break's 95 units/s. Each iteration
// is one break from a fresh rack, timed step by step (thread CPU) through its first 0.8 s, while
// the pieces scatter: the time is the mean step, the counters the median, 99th percentile and
// largest single step over every step of every break. The game breaks with every piece upright
// (argument 1); free pieces (0) are the worst case.
void BM_BreakStep(benchmark::State& state) {
  const Constraints constraints = state.range(0) == 1 ? Constraints::kUpright : Constraints::kFree;
  constexpr int kStepsPerBreak = 40;
  std::vector<double> steps;
  for (auto _ : state) {
    Scene scene = MakeRack(constraints);
    scene.world->AddForce(scene.striker, {0, 0, 142.5f / kFixedStep});
    double total = 0.0;
    for (int step = 0; step < kStepsPerBreak; ++step) {
      const double start = bench::ThreadCpuSeconds();
      scene.world->Step();
      const double seconds = bench::ThreadCpuSeconds() - start;
      steps.push_back(seconds);
      total += seconds;
    }
    state.SetIterationTime(total / kStepsPerBreak);
  }
  state.counters["step_p50_ms"] = bench::Percentile(steps, 0.5) * 1000.0;
  state.counters["step_p99_ms"] = bench::Percentile(steps, 0.99) * 1000.0;
  state.counters["step_max_ms"] = bench::Percentile(steps, 1.0) * 1000.0;
}
BENCHMARK(BM_BreakStep)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(25)
    ->Unit(benchmark::kMicrosecond)
    ->Apply([](benchmark::internal::Benchmark* b) { bench::WithSpread(b, 3); });

// Twenty pieces lying still on the board.
void BM_RestingStep(benchmark::State& state) {
  Scene scene = MakeRack();
  for (int i = 0; i < 100; ++i) {
    scene.world->Step();
  }
  for (auto _ : state) {
    scene.world->Step();
  }
}
BENCHMARK(BM_RestingStep)->Unit(benchmark::kMicrosecond);

// The computer opponent's search: a frozen striker on its baseline swept toward the rack.
void BM_SweepStriker(benchmark::State& state) {
  Scene scene = MakeRack();
  const BodyId dummy =
      AddStriker(*scene.world, scene.table, scene.table.geometry.opponentSpot + glm::vec3(0.3f, 0, 0),
                 Constraints::kFrozen);
  scene.world->Step();
  float angle = 0.0f;
  for (auto _ : state) {
    const glm::vec3 direction{0.3f * std::sin(angle), 0, -1};
    benchmark::DoNotOptimize(scene.world->SweepTest(dummy, direction));
    angle += 0.05f;
  }
}
BENCHMARK(BM_SweepStriker)->Unit(benchmark::kMicrosecond);

// The free-spot probe of striker placement: a sphere of the striker's radius, 9 results at most.
void BM_OverlapSphere(benchmark::State& state) {
  Scene scene = MakeRack();
  const content::BoardDimensions& d = scene.table.dimensions;
  scene.world->Step();
  std::array<ColliderId, 9> buffer{};
  float x = -1.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        scene.world->OverlapSphere({x, d.RestHeight(), 0.2f}, 0.5f * d.strikerDiameter, buffer));
    x = x > 1.0f ? -1.0f : x + 0.01f;
  }
}
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
