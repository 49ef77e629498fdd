/*
 * Turns the stored smoothness into a finite value within the slider's range, warning whenever the
 * stored one has to be replaced.
 */
#include "meta/board_smoothness.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "meta/pref_keys.hpp"

namespace meta {

float BoardSmoothness(const platform::Prefs& prefs) {
  const float stored = GetPref(prefs, kBoardSmoothness);
  // Tested before the clamp because NaN fails both of its comparisons and would pass through
  // unchanged.
  if (!std::isfinite(stored)) {
    spdlog::warn(
        "Stored \"{}\" is {}, not a number the board can use; playing with the default {}. Set it again "
        "in the settings.",
        kBoardSmoothness.name, stored, kBoardSmoothness.defaultValue);
    return kBoardSmoothness.defaultValue;
  }
  // A stored 0 becomes 0.05 and 1e30 becomes 1.0.
  const float used = std::clamp(stored, kMinBoardSmoothness, kMaxBoardSmoothness);
  if (used != stored) {
    spdlog::warn("Stored \"{}\" is {}, outside the slider's {} to {}; playing with {}.",
                 kBoardSmoothness.name, stored, kMinBoardSmoothness, kMaxBoardSmoothness, used);
  }
  return used;
}

}  // namespace meta
