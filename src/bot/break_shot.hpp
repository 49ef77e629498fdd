#pragma once

#include <array>
#include <cstddef>

namespace platform {
class Random;
}

namespace bot {

/// One of the four opening shots: hard breaks from either end of the baseline aimed 11.4 degrees
/// off the straight line up the board (patterns 0 and 1, mirror images about −90), and soft angled
/// breaks 40 degrees off it with the rack turned to meet them (2 and 3).
struct BreakPattern {
  float rackYaw = 0.0f;  // degrees: the world rotation about y given to the puck set
  int forceLow = 0;      // the strength is a whole number drawn from [forceLow, forceHigh)
  int forceHigh = 0;
  std::size_t end = 0;  // the baseline end the striker starts from (0: smaller x)
  float angle = 0.0f;   // degrees from +x toward +z, as seen from the opponent's side
};

inline constexpr std::array<BreakPattern, 4> kBreakPatterns{{
    {-60.0f, 8500, 9500, 0, -78.6f},
    {-60.0f, 8500, 9500, 1, -101.5f},
    {16.0f, 3000, 4000, 0, -50.0f},
    {-16.0f, 3000, 4000, 1, -130.0f},
}};

/// The rack's turn every opening starts with, before the pattern's own.
inline constexpr float kDefaultRackYaw = -60.0f;

/// Draws the pattern: a whole number from [0, 4); a 2 or 3 is drawn again, and once more, and the
/// third draw stands. So 0 and 1 come with probability 7/16 each, 2 and 3 with 1/16 each.
[[nodiscard]] int DrawBreakPattern(platform::Random& random);

/// A pattern's strength, drawn as the opening shot draws it: first from the hard break's range
/// (every opening does), then, for the soft breaks, from their own range, which stands.
[[nodiscard]] float DrawBreakForce(platform::Random& random, int pattern);

}  // namespace bot
