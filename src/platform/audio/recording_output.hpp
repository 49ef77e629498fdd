#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_output.hpp"

namespace platform::audio {

/// What the mixer played, kept for the tests and for `--record-audio`: every start with its time,
/// source, clip, volume and pan, every stop and every change of gain; and the whole mixed into
/// stereo PCM or a WAV file.
class RecordingOutput : public AudioOutput {
 public:
  enum class Kind { kStart, kStop, kChange };
  struct Event {
    Kind kind = Kind::kStart;
    double time = 0.0;  // the engine's unscaled seconds
    Voice voice;        // for a stop or a change: the voice as it started, with the new gain and pan
  };

  void Start(const Voice& voice, double time) override;
  void Stop(uint64_t voiceId, double time) override;
  void Change(uint64_t voiceId, float gain, float pan, double time) override;

  [[nodiscard]] const std::vector<Event>& Events() const { return events_; }
  /// The starts only, in order.
  [[nodiscard]] std::vector<Event> Starts() const;
  void Clear() { events_.clear(); }

  /// Every voice mixed into interleaved stereo at `sampleRate`, from time `from` to the end of the
  /// last voice (a loop that never stopped ends at `until`, or at the last event when `until` is 0).
  /// Each voice is panned with equal power (-3 dB in the middle); the sum is clamped to -1..1.
  [[nodiscard]] std::vector<float> MixStereo(int sampleRate, double from = 0.0, double until = 0.0) const;
  /// The mix as a 16-bit stereo WAV file. False, with the reason in `error`, when it cannot be written.
  bool WriteWav(const std::string& path, std::string& error, int sampleRate = 44100, double from = 0.0,
                double until = 0.0) const;

 private:
  std::vector<Event> events_;
};

/// Writes interleaved stereo floats as a 16-bit WAV file, atomically (a temporary file renamed).
bool WriteStereoWav(const std::string& path, const std::vector<float>& stereo, int sampleRate,
                    std::string& error);

}  // namespace platform::audio
