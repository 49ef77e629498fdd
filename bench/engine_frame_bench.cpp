// Engine overhead of one frame: 300 objects with 3 components each and 100 running routines, with
// components that do next to nothing, so what is measured is the engine's own walk and resumption.
// The "allocs/frame" counter counts heap allocations made while frames run (goal: 0 in steady state).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/platform_core.hpp"

namespace {

std::atomic<long> gAllocations{0};

}  // namespace

// The replacement below pairs malloc with free on purpose; GCC cannot see that the two match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size))
    return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

struct Ticker : platform::Component {
  int ticks = 0;
  void Update() override { ++ticks; }
  void FixedUpdate() override { ++ticks; }
};

platform::Routine EveryFrame(int& counter) {
  for (;;) {
    co_await platform::NextFrame();
    ++counter;
  }
}

platform::Routine EveryTenthOfASecond(int& counter) {
  for (;;) {
    co_await platform::Seconds(0.1f);
    ++counter;
  }
}

void BuildScene(platform::Engine& engine, int& counter) {
  platform::Scene& scene = engine.CurrentScene();
  // 30 roots of 10 objects each, two levels deep: a shape like a table with its pucks.
  for (int r = 0; r < 30; ++r) {
    platform::Object& root = scene.CreateObject("root");
    platform::Object* parent = &root;
    for (int i = 0; i < 10; ++i) {
      platform::Object& object = i == 0 ? root : scene.CreateObject("child", parent);
      for (int c = 0; c < 3; ++c)
        object.AddComponent<Ticker>();
      if (i == 4)
        parent = &object;
    }
  }
  auto hosts = scene.FindComponents<Ticker>();
  for (int i = 0; i < 100; ++i) {
    hosts[static_cast<size_t>(i) * 3]->StartRoutine(i % 4 == 0 ? EveryTenthOfASecond(counter)
                                                               : EveryFrame(counter));
  }
}

void BM_FrameOf300ObjectsAnd100Routines(benchmark::State& state) {
  platform::Engine engine;
  int counter = 0;
  BuildScene(engine, counter);
  for (int i = 0; i < 120; ++i)
    engine.RunFrame(1.0f / 60.0f);  // warm up: containers reach size
  const long allocationsBefore = gAllocations.load();
  for (auto _ : state) {
    engine.RunFrame(1.0f / 60.0f);
  }
  const long allocations = gAllocations.load() - allocationsBefore;
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["routines"] = static_cast<double>(engine.Routines().RunningCount());
  benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_FrameOf300ObjectsAnd100Routines)->Unit(benchmark::kMicrosecond);

void BM_RoutineResume(benchmark::State& state) {
  platform::Engine engine;
  int counter = 0;
  auto& host = engine.CurrentScene().CreateObject("host").AddComponent<Ticker>();
  for (int i = 0; i < 100; ++i)
    host.StartRoutine(EveryFrame(counter));
  engine.RunFrame(1.0f / 60.0f);
  for (auto _ : state) {
    engine.Routines().ResumeFrameWaiters();
    // Each pass resumes routines that waited in an earlier frame; keep the frame count moving.
    state.PauseTiming();
    engine.RunFrame(0.0f);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 100);
  benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
