#pragma once

#include <cstdint>

namespace platform {

/// The engine's clocks for the current frame. Game time is scaled time: it stands still while the
/// time scale is 0 (a paused game).
struct Time {
  /// The fixed step the game sees, in seconds; physics may sub-step inside it.
  static constexpr float kFixedStep = 0.02f;

  float unscaledDeltaTime = 0.0f;  // seconds of the last frame, wall or scripted
  /// The wall-clock seconds the last frame stood for: unscaledDeltaTime, or more when the window's
  /// loop ran it for less (a slow frame is run as a tenth of a second at most).
  float wallDeltaTime = 0.0f;
  float deltaTime = 0.0f;  // unscaledDeltaTime × timeScale
  float timeScale = 1.0f;
  double gameTime = 0.0;          // scaled seconds since the engine started
  double realTime = 0.0;          // unscaled seconds since the engine started
  uint64_t frameCount = 0;        // frames begun so far; the first frame is 1
  uint64_t fixedStepCount = 0;    // fixed steps run so far
  double fixedAccumulator = 0.0;  // scaled seconds not yet taken by fixed steps
  int maxFixedStepsPerFrame = 8;  // catch-up cap; time beyond it is dropped
};

}  // namespace platform
