#include "record/pref_keys.hpp"

namespace record {

std::int32_t GetPref(const platform::Prefs& prefs, IntPrefKey key) {
  return prefs.GetInt(key.name, key.defaultValue);
}

float GetPref(const platform::Prefs& prefs, FloatPrefKey key) {
  return prefs.GetFloat(key.name, key.defaultValue);
}

std::string GetPref(const platform::Prefs& prefs, StringPrefKey key) {
  return prefs.GetString(key.name, key.defaultValue);
}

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
  // Counters start at 0 whatever the key's default; the store reads, adds and writes in one
  // transaction, so a copy of the game raising the same counter at the same moment loses nothing.
  return prefs.AddToInt(key.name, amount).has_value();
}

}  // namespace record
