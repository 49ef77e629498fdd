#pragma once

#include <cstdint>
#include <random>

namespace platform {

/// The game's one random generator. Seedable, and the same seed gives the same sequence on every
/// machine: the mapping from raw bits to ranges is our own, not the standard library's
/// distributions (whose results differ between implementations).
class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}

  void Seed(uint64_t seed) { engine_.seed(seed); }

  /// A whole number uniform in [low, high): the upper bound is excluded. Returns low when high <= low.
  int Range(int low, int high);
  /// A number uniform in [low, high]: both bounds can come out.
  float Range(float low, float high);
  /// The next raw 32 bits.
  uint32_t NextBits() { return static_cast<uint32_t>(engine_()); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace platform
