#pragma once

#include <cstdint>

namespace content::visuals {

/// Deterministic value noise for the generated textures: the same seed and point give the same
/// value on every machine (integer hashing, no global generator).
class Noise {
 public:
  explicit Noise(uint32_t seed) : seed_(seed) {}

  /// A value in [0, 1) for a lattice point.
  [[nodiscard]] float Lattice(int x, int y) const;
  /// Smooth noise in [0, 1) at (x, y), lattice spacing 1. With periods above 0 it repeats every
  /// `periodX` units along x and `periodY` along y, so a texture made with it tiles.
  [[nodiscard]] float Smooth(float x, float y, int periodX = 0, int periodY = 0) const;
  /// Sum of `octaves` Smooth layers, each twice as fine and half as strong, scaled to [0, 1); the
  /// periods are those of the first layer.
  [[nodiscard]] float Fractal(float x, float y, int octaves, int periodX = 0, int periodY = 0) const;

 private:
  uint32_t seed_;
};

/// Mixes a name's bytes into a seed, so each catalogue entry gets its own grain.
[[nodiscard]] uint32_t SeedOf(const char* text, uint32_t salt);

}  // namespace content::visuals
