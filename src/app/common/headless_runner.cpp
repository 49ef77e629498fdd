#include "app/common/headless_runner.hpp"

#include <chrono>
#include <thread>

#include "app/common/stop_signal.hpp"
#include "platform/core/engine.hpp"

namespace app {

namespace {

bool LimitReached(const platform::Engine& engine, const RunLimits& limits, uint64_t frames) {
  if (engine.QuitRequested())
    return true;
  if (limits.frames && frames >= *limits.frames)
    return true;
  if (limits.gameSeconds && engine.GetTime().gameTime + 1e-9 >= *limits.gameSeconds)
    return true;
  return false;
}

}  // namespace

uint64_t RunFixedFrames(platform::Engine& engine, float frameSeconds, const RunLimits& limits) {
  uint64_t frames = 0;
  while (!LimitReached(engine, limits, frames)) {
    engine.RunFrame(frameSeconds);
    ++frames;
  }
  return frames;
}

uint64_t RunRealTime(platform::Engine& engine, const RunLimits& limits) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kFramePeriod = std::chrono::microseconds(16667);
  const StopSignalWatch stop;
  uint64_t frames = 0;
  auto last = Clock::now();
  while (!stop.Requested() && !LimitReached(engine, limits, frames)) {
    const auto now = Clock::now();
    const float seconds = std::chrono::duration<float>(now - last).count();
    last = now;
    engine.RunFrame(frames == 0 ? 1.0f / 60.0f : seconds);
    ++frames;
    std::this_thread::sleep_until(now + kFramePeriod);
  }
  return frames;
}

}  // namespace app
