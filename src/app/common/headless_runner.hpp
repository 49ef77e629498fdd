#pragma once

#include <cstdint>
#include <optional>

namespace platform {
class Engine;
}

namespace app {

/// How long a headless run lasts: a number of frames, or of game seconds, or until something asks
/// the engine to quit (with neither limit set).
struct RunLimits {
  std::optional<uint64_t> frames;
  std::optional<double> gameSeconds;
};

/// Runs frames of a fixed length (seconds) as fast as the machine allows, until a limit is met or
/// the engine is asked to quit. Returns the number of frames run.
uint64_t RunFixedFrames(platform::Engine& engine, float frameSeconds, const RunLimits& limits);

/// Runs frames at the wall clock's pace (about 60 a second), each as long as the time that really
/// passed, until a limit is met, the engine is asked to quit, or SIGINT/SIGTERM arrives.
uint64_t RunRealTime(platform::Engine& engine, const RunLimits& limits);

}  // namespace app
