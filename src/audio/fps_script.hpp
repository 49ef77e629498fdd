#pragma once

#include "platform/core/component.hpp"

namespace audio {

/// The frame-rate probe: switched on by the menu side a second after the opening overlay has faded,
/// it counts frames over one-second windows until ten seconds are measured, then lowers the
/// graphics quality by one level when the average is under 20 frames a second, by two under 10, and
/// switches its own object off. It stores nothing: the level it leaves is the current one until the
/// settings screen or the next probe changes it. A run without a graphics quality service (the
/// simulator draws nothing) measures and changes nothing.
///
/// It reads the frame's unscaled duration: the probe measures the device, and a paused game (time
/// scale 0) still draws frames at the device's rate.
class FpsScript : public platform::Component {
 public:
  /// Below this average (frames a second) the quality goes one level down.
  static constexpr float kOneLevelDown = 20.0f;
  /// Below this average it goes two levels down.
  static constexpr float kTwoLevelsDown = 10.0f;
  /// Seconds of finished windows after which the probe decides.
  static constexpr float kMeasuredSeconds = 10.0f;

  float time = 0.0f;          // seconds counted in the current one-second window
  int frames = 0;             // frames counted in the current window
  float totalFrames = 0.0f;   // frames of all finished windows
  float totalTime = 0.0f;     // seconds of all finished windows
  bool isCalculated = false;  // the measurement is finished

 protected:
  void Update() override;

 private:
  /// Reads the average and the current level, lowers the level, switches the probe's object off.
  void CalculateAverageFrames();
};

}  // namespace audio
