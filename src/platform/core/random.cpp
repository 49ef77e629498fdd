#include "platform/core/random.hpp"

namespace platform {

int Random::Range(int low, int high) {
  if (high <= low)
    return low;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - static_cast<int64_t>(low));
  // Rejection sampling keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  uint64_t draw;
  do {
    draw = engine_();
  } while (draw >= limit);
  return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(draw % span));
}

float Random::Range(float low, float high) {
  // 32 bits over [0, 2^32 - 1], divided by 2^32 - 1: both 0 and 1 are reachable.
  const double unit = static_cast<double>(NextBits()) / 4294967295.0;
  const double value =
      static_cast<double>(low) + (static_cast<double>(high) - static_cast<double>(low)) * unit;
  return static_cast<float>(value);
}

}  // namespace platform
