#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_clip.hpp"

namespace platform::audio {

/// One clip sounding: what the mixer hands its outputs. `gain` is the source's volume times its
/// group's level; `pan` runs from -1 (left) to 1 (right) as the player sees the table.
struct Voice {
  uint64_t id = 0;
  std::shared_ptr<const AudioClip> clip;
  std::string source;  // the name of the object that carries the audio source
  std::string group;   // the mixer group, "" for none
  float volume = 1.0f;
  float gain = 1.0f;
  float pan = 0.0f;
  bool loop = false;
};

/// Where the mixer's voices go: the sound device, a recording, or both. Times are the engine's
/// unscaled seconds (the clock a clip plays by, which pausing does not stop).
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void Start(const Voice& voice, double time) = 0;
  virtual void Stop(uint64_t voiceId, double time) = 0;
  /// The voice's gain or pan changed (a fade, a group's level).
  virtual void Change(uint64_t voiceId, float gain, float pan, double time) = 0;
};

}  // namespace platform::audio
