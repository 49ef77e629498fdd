#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio {

/// A piece of music as samples: interleaved frames of `channels` floats in [−1, 1] at `sampleRate`.
/// The piece is `bars` bars of `barFrames` frames each, followed by `tailFrames` frames in which the
/// last notes ring out and fade.
struct MusicPcm {
  std::string title;
  int sampleRate = 0;
  int channels = 2;
  std::vector<float> samples;
  int64_t barFrames = 0;
  int bars = 0;
  int64_t tailFrames = 0;

  [[nodiscard]] int64_t Frames() const {
    return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0;
  }
  [[nodiscard]] double Seconds() const {
    return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0;
  }
};

/// The instruments a score plays.
enum class MusicVoice {
  kString,       // a plucked melody string (Karplus-Strong): bright, long
  kHarp,         // a softer, darker plucked string
  kDroneString,  // the drone's plucked open strings, left to ring (long decay, a buzzing brightness)
  kBassString,   // a low plucked string, short and round
  kDrumLow,      // the low hand drum: one mode whose pitch falls after the stroke
  kDrumHigh,     // the high hand drum's ringing stroke: harmonic modes of its tuned head
  kDrumTap,      // a muted tap on the high drum: a short noise burst and a quickly damped mode
  kFrameDrum,    // a wide frame drum: a low thud with a skin's inharmonic modes
};

/// One event of a score. Times are in beats from the piece's start.
struct MusicNote {
  double beat = 0.0;
  MusicVoice voice = MusicVoice::kString;
  float hz = 220.0f;      // the pitch (the drums' head tuning)
  float velocity = 0.8f;  // 0 to 1
  float beats = 1.0f;     // how long the string rings before it is damped (strings only)
  float pan = 0.0f;       // −1 left, 0 centre, 1 right
};

/// What a piece is made of, before it is heard: tempo, bars, a continuous drone and the notes.
struct MusicScore {
  std::string title;
  double beatsPerMinute = 90.0;
  int beatsPerBar = 8;
  int bars = 12;
  float droneHz = 0.0f;     // the sustained drone's root (0: none); it sounds root, fifth and octave
  float droneLevel = 0.0f;  // its loudness, 0 to 1
  float reverb = 0.25f;     // the room's share of the sound, 0 to 1
  uint64_t seed = 1;        // the noise of the plucks and the drums
  std::vector<MusicNote> notes;

  [[nodiscard]] double BarSeconds() const { return beatsPerBar * 60.0 / beatsPerMinute; }
};

/// Plays `score` into stereo samples at `sampleRate`: every note (its noise seeded by the note, so a
/// note played alike sounds alike), the drone, a small room, then one gain for the whole piece that
/// brings it to −20 dBFS RMS (at most 6 dB over what its peak allows), with a look-ahead limiter
/// that keeps every peak under −1 dBFS. The same score and rate give the same samples, bit for bit.
[[nodiscard]] MusicPcm RenderMusicScore(const MusicScore& score, int sampleRate);

/// A small deterministic generator (splitmix64) for composing and for the synthesis noise, so that a
/// piece does not depend on the standard library's distributions.
class MusicRandom {
 public:
  explicit MusicRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  /// Uniform in [−1, 1).
  float Signed() { return static_cast<float>(Unit() * 2.0 - 1.0); }
  /// Uniform integer in [low, high).
  int Below(int low, int high) {
    return low + static_cast<int>(Next() % static_cast<uint64_t>(high > low ? high - low : 1));
  }
  bool Chance(double p) { return Unit() < p; }

 private:
  uint64_t state_;
};

/// The frequency of `semitones` above (or below) `rootHz` in equal temperament.
[[nodiscard]] float MusicPitch(float rootHz, int semitones);

}  // namespace audio
