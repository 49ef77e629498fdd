#include "record/setting_values.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace record {

float SettingWithin(const platform::Prefs& prefs, const FloatPrefKey& key, float min, float max,
                    const char* user) {
  const float stored = GetPref(prefs, key);
  if (!std::isfinite(stored)) {
    spdlog::warn(
        "Stored \"{}\" is {}, not a number {} can use; playing with the default {}. Set it again in the "
        "settings.",
        key.name, stored, user, key.defaultValue);
    return key.defaultValue;
  }
  const float used = std::clamp(stored, min, max);
  if (used != stored) {
    spdlog::warn("Stored \"{}\" is {}, outside the slider's {} to {}; playing with {}.", key.name, stored,
                 min, max, used);
  }
  return used;
}

float BoardSmoothness(const platform::Prefs& prefs) {
  return SettingWithin(prefs, kBoardSmoothness, kMinBoardSmoothness, kMaxBoardSmoothness, "the board");
}

float TouchSensitivity(const platform::Prefs& prefs) {
  constexpr float kLeast = std::numeric_limits<float>::min();  // the smallest float above 0
  return SettingWithin(prefs, kTouchSensitivity, kLeast, std::numeric_limits<float>::max(),
                       "the touch controls");
}

float SoundVolume(const platform::Prefs& prefs) {
  return SettingWithin(prefs, kSoundVolume, 0.0f, 1.0f, "the sound");
}

}  // namespace record
