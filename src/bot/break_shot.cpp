#include "bot/break_shot.hpp"

#include <cassert>

#include "platform/core/random.hpp"

namespace bot {

int DrawBreakPattern(platform::Random& random) {
  int k = random.Range(0, 4);
  if (k >= 2)
    k = random.Range(0, 4);
  if (k >= 2)
    k = random.Range(0, 4);
  return k;
}

float DrawBreakForce(platform::Random& random, int pattern) {
  const bool known = pattern >= 0 && pattern < static_cast<int>(kBreakPatterns.size());
  assert(known && "DrawBreakForce: no such pattern");
  float force = static_cast<float>(random.Range(kBreakPatterns[0].forceLow, kBreakPatterns[0].forceHigh));
  const BreakPattern& chosen = kBreakPatterns[known ? static_cast<size_t>(pattern) : 0];
  if (chosen.forceLow != kBreakPatterns[0].forceLow)
    force = static_cast<float>(random.Range(chosen.forceLow, chosen.forceHigh));
  return force;
}

}  // namespace bot
