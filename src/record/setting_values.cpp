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

bool AimGuideOn(const platform::Prefs& prefs, const RunSettings* run) {
  if (run != nullptr && run->aimGuide)
    return true;
  const std::int32_t stored = GetPref(prefs, kAimGuide);
  // Read every frame while the player aims: a bad value is said once each time it appears.
  static std::int32_t lastRead = 0;
  const bool valid = stored == 0 || stored == 1;
  if (!valid && stored != lastRead) {
    spdlog::warn("Stored \"{}\" is {}, neither 0 (off) nor 1 (on); playing with the aim guide off.",
                 kAimGuide.name, stored);
  }
  lastRead = stored;
  return stored == 1;
}

}  // namespace record
