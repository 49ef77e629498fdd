#include "audio/sound_clips.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace audio {

namespace {

constexpr float kTwoPi = 6.28318531f;

/// A small deterministic noise source: the clips are the same on every run and every machine.
class ImpactNoise {
 public:
  explicit ImpactNoise(unsigned seed) : state_(seed * 2654435761u + 1u) {}
  float Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
  }

 private:
  uint32_t state_;
};

}  // namespace

std::vector<float> SynthesiseImpact(const ImpactRecipe& shape) {
  const auto frames = static_cast<size_t>(std::max(0.0f, shape.seconds) * kSoundRate);
  std::vector<float> out(frames, 0.0f);
  const float dt = 1.0f / kSoundRate;
  for (const Resonance& mode : shape.resonances) {
    if (mode.frequency <= 0.0f || mode.frequency >= kSoundRate / 2.0f || mode.decay <= 0.0f)
      continue;
    // A damped sine by recursion: y[n] = 2 r cos(w) y[n-1] - r² y[n-2].
    const float w = kTwoPi * mode.frequency * dt;
    const float r = std::exp(-dt / mode.decay);
    const float c = 2.0f * r * std::cos(w);
    float y1 = mode.amplitude * std::sin(mode.phase - w) * (1.0f / r);
    float y2 = mode.amplitude * std::sin(mode.phase - 2.0f * w) * (1.0f / (r * r));
    for (size_t n = 0; n < frames; ++n) {
      const float y = c * y1 - r * r * y2;
      out[n] += y;
      y2 = y1;
      y1 = y;
    }
  }
  if (shape.noiseLevel > 0.0f) {
    ImpactNoise noise(shape.seed);
    const float alpha = 1.0f - std::exp(-kTwoPi * shape.noiseCutoff * dt);
    // Two one-pole stages: the burst falls off at 12 dB an octave above the cut-off.
    float low = 0.0f;
    float lower = 0.0f;
    for (size_t n = 0; n < frames; ++n) {
      const float t = static_cast<float>(n) * dt;
      low += alpha * (noise.Next() - low);
      lower += alpha * (low - lower);
      out[n] += shape.noiseLevel * std::exp(-t / shape.noiseDecay) * lower;
    }
  }
  // The rise at the onset, and a short fade at the end so the clip never stops on a step.
  const auto rise = static_cast<size_t>(shape.attack * kSoundRate);
  for (size_t n = 0; n < std::min(rise, frames); ++n)
    out[n] *= static_cast<float>(n) / static_cast<float>(rise);
  const size_t fall = std::min<size_t>(frames, kSoundRate / 200);
  for (size_t n = 0; n < fall; ++n)
    out[frames - 1 - n] *= static_cast<float>(n) / static_cast<float>(fall);
  float peak = 0.0f;
  for (float sample : out)
    peak = std::max(peak, std::abs(sample));
  if (peak > 0.0f) {
    for (float& sample : out)
      sample *= shape.peak / peak;
  }
  return out;
}

// The pieces are hard, thin discs of wood: their resonances sit high (2 to 8 kHz), inharmonic, and
// die within tens of milliseconds. The rails are long, thick, fixed beams: low (a few hundred Hz),
// damped by the frame, the burst softened by the padding. The pocket's bottom is a board under a
// net: lower still, the thud of a piece dropping onto it.

ImpactRecipe StrokeSpec() {
  // The finger's nail flicking the striker, then the striker's ring: a snap and a mid wooden knock.
  ImpactRecipe shape;
  shape.resonances = {{1180.0f, 0.030f, 1.0f, 0.0f},
                      {2330.0f, 0.018f, 0.6f, 0.7f},
                      {3710.0f, 0.010f, 0.35f, 1.9f},
                      {230.0f, 0.020f, 0.5f, 0.3f}};
  shape.noiseLevel = 2.2f;
  shape.noiseDecay = 0.004f;
  shape.noiseCutoff = 6000.0f;
  shape.seconds = 0.18f;
  shape.peak = 0.6f;
  shape.seed = 11;
  return shape;
}

ImpactRecipe ClackSpec() {
  ImpactRecipe shape;
  shape.resonances = {{2480.0f, 0.022f, 1.0f, 0.0f},
                      {3920.0f, 0.014f, 0.7f, 1.1f},
                      {5630.0f, 0.009f, 0.45f, 2.3f},
                      {7750.0f, 0.006f, 0.3f, 0.4f}};
  shape.noiseLevel = 1.6f;
  shape.noiseDecay = 0.0015f;
  shape.noiseCutoff = 9000.0f;
  shape.seconds = 0.12f;
  shape.peak = 0.55f;
  shape.seed = 23;
  return shape;
}

ImpactRecipe RailSpec() {
  ImpactRecipe shape;
  shape.resonances = {{205.0f, 0.060f, 1.0f, 0.0f},
                      {362.0f, 0.045f, 0.8f, 0.9f},
                      {655.0f, 0.030f, 0.5f, 2.0f},
                      {1040.0f, 0.018f, 0.3f, 0.6f}};
  shape.noiseLevel = 1.2f;
  shape.noiseDecay = 0.004f;
  shape.noiseCutoff = 1600.0f;
  shape.attack = 0.0015f;
  shape.seconds = 0.3f;
  shape.peak = 0.6f;
  shape.seed = 37;
  return shape;
}

ImpactRecipe PocketSpec() {
  ImpactRecipe shape;
  shape.resonances = {{96.0f, 0.090f, 1.0f, 0.0f},
                      {171.0f, 0.070f, 0.8f, 1.4f},
                      {293.0f, 0.045f, 0.5f, 0.5f},
                      {470.0f, 0.025f, 0.3f, 2.6f}};
  shape.noiseLevel = 1.0f;
  shape.noiseDecay = 0.006f;
  shape.noiseCutoff = 900.0f;
  shape.attack = 0.002f;
  shape.seconds = 0.4f;
  shape.peak = 0.65f;
  shape.seed = 41;
  return shape;
}

ImpactRecipe ClickSpec() {
  ImpactRecipe shape;
  shape.resonances = {{3150.0f, 0.008f, 1.0f, 0.0f}, {4720.0f, 0.005f, 0.5f, 1.2f}};
  shape.noiseLevel = 0.8f;
  shape.noiseDecay = 0.001f;
  shape.noiseCutoff = 8000.0f;
  shape.seconds = 0.05f;
  shape.peak = 0.45f;
  shape.seed = 53;
  return shape;
}

void RegisterGameSounds(platform::audio::ClipLibrary& clips) {
  const auto add = [&clips](const char* name, ImpactRecipe (*recipe)()) {
    clips.AddGenerated(name, [name, recipe] {
      return platform::audio::ClipFromPcm(name, SynthesiseImpact(recipe()), kSoundRate, 1);
    });
  };
  add(kStrokeClip, StrokeSpec);
  add(kClackClip, ClackSpec);
  add(kRailClip, RailSpec);
  add(kPocketClip, PocketSpec);
  add(kClickClip, ClickSpec);
}

}  // namespace audio
