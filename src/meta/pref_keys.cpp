/*
 * Reads and writes preferences through typed keys, so that a key's name and default travel
 * together and the overload follows from the key's type. The setters return the store's own
 * result. AddToCounter builds a read, a sum and a write on the same store, without any locking of
 * its own.
 */
#include "meta/pref_keys.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <limits>

namespace meta {

std::int32_t GetPref(const platform::Prefs& prefs, IntPrefKey key) {
  return prefs.GetInt(key.name, key.defaultValue);
}

float GetPref(const platform::Prefs& prefs, FloatPrefKey key) {
  return prefs.GetFloat(key.name, key.defaultValue);
}

std::string GetPref(const platform::Prefs& prefs, StringPrefKey key) {
  return prefs.GetString(key.name, key.defaultValue);
}

// The caller's default replaces the key's own for this one read.
std::string GetPref(const platform::Prefs& prefs, StringPrefKey key, std::string_view readDefault) {
  return prefs.GetString(key.name, readDefault);
}

bool SetPref(platform::Prefs& prefs, IntPrefKey key, std::int32_t value) {
  return prefs.SetInt(key.name, value);
}

bool SetPref(platform::Prefs& prefs, FloatPrefKey key, float value) {
  return prefs.SetFloat(key.name, value);
}

bool SetPref(platform::Prefs& prefs, StringPrefKey key, std::string_view value) {
  return prefs.SetString(key.name, value);
}

bool AddToCounter(platform::Prefs& prefs, IntPrefKey key, std::int32_t amount) {
  // Counters start at 0 whatever the key's default, so the read names 0 itself.
  const std::int64_t sum = std::int64_t{prefs.GetInt(key.name, 0)} + amount;
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  // The sum is formed in 64 bits, so it cannot overflow before this test: 2147483647 plus 5 gives
  // 2147483652, which is reported and then stored as 2147483647.
  if (sum < kMin || sum > kMax) {
    spdlog::warn("Counter \"{}\" would leave the 32-bit range; it stays at its limit.", key.name);
  }
  return prefs.SetInt(key.name, static_cast<std::int32_t>(std::clamp(sum, kMin, kMax)));
}

}  // namespace meta
