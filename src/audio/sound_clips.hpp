#pragma once

#include <vector>

#include "platform/audio/audio_clip.hpp"

namespace audio {

/// The names of the game's sound clips (all made in code when first played).
inline constexpr const char* kStrokeClip = "stroke";  // the finger's flick on the striker
inline constexpr const char* kClackClip = "clack";    // piece on piece
inline constexpr const char* kRailClip = "rail";      // a piece against a rail
inline constexpr const char* kPocketClip = "pocket";  // a piece dropping onto the pocket's bottom
inline constexpr const char* kClickClip = "click";    // a menu button

inline constexpr int kSoundRate = 44100;

/// A resonance of a struck body: its frequency (Hz), the time (s) its amplitude takes to fall to
/// 1/e, its starting amplitude and its phase (radians).
struct Resonance {
  float frequency = 0.0f;
  float decay = 0.0f;
  float amplitude = 0.0f;
  float phase = 0.0f;
};

/// A wooden impact by modal synthesis: a few damped resonances, excited by a short noise burst
/// that is low-pass filtered, two poles (the softer the contact material, the lower the cut-off).
struct ImpactRecipe {
  std::vector<Resonance> resonances;
  float noiseLevel = 0.0f;      // the burst's peak against the resonances
  float noiseDecay = 0.002f;    // seconds to 1/e
  float noiseCutoff = 4000.0f;  // Hz, of each of the low-pass's two poles
  float attack = 0.0005f;       // seconds of rise, so the onset does not click
  float seconds = 0.2f;
  float peak = 0.7f;  // the clip is scaled to this peak
  unsigned seed = 1;  // of the noise
};

/// The impact as mono samples at kSoundRate, peaking at `shape.peak`.
[[nodiscard]] std::vector<float> SynthesiseImpact(const ImpactRecipe& shape);

/// The recipes of the five clips.
[[nodiscard]] ImpactRecipe StrokeSpec();
[[nodiscard]] ImpactRecipe ClackSpec();
[[nodiscard]] ImpactRecipe RailSpec();
[[nodiscard]] ImpactRecipe PocketSpec();
[[nodiscard]] ImpactRecipe ClickSpec();

/// Adds the five clips to the library, each made the first time it is played.
void RegisterGameSounds(platform::audio::ClipLibrary& clips);

}  // namespace audio
