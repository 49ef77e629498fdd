#pragma once

// The stored settings as the game applies them. The store takes any float, and a value outside what
// the settings screen's sliders can set (1e30, infinity) makes what it drives meaningless: a board
// whose pieces never stop or whose positions turn into NaN, a touch that moves the striker to
// infinity, a sound at an infinite volume. So every use reads them through here.

#include "platform/prefs/prefs.hpp"
#include "record/pref_keys.hpp"

namespace record {

/// The smoothness slider's ends: the board's dynamic friction, from a polished, powdered board to rough
/// wood. Not 0: on a board with no friction a sliding piece never stops.
inline constexpr float kMinBoardSmoothness = 0.05f;
inline constexpr float kMaxBoardSmoothness = 1.0f;

/// The stored `key`, safe to apply: a value outside `min` to `max` is taken as the nearer end, one that
/// is not finite as the key's default; both are logged as warnings that name the stored value and what
/// is used instead (`user` says what cannot use it: "the board", "the touch controls").
[[nodiscard]] float SettingWithin(const platform::Prefs& prefs, const FloatPrefKey& key, float min, float max,
                                  const char* user);

/// The stored "BoardSmoothness" (default 0.5) within the slider's range.
[[nodiscard]] float BoardSmoothness(const platform::Prefs& prefs);

/// The stored "TouchSensitivity" (default 1.5). Above 0 (at 0 no touch would move anything, below it
/// every drag would go the other way); no upper end, since a fast touch is only a matter of taste.
[[nodiscard]] float TouchSensitivity(const platform::Prefs& prefs);

/// The stored "SoundVolume" (default 1), a fraction of full volume from 0 to 1.
[[nodiscard]] float SoundVolume(const platform::Prefs& prefs);

/// What the command line turns on for one run of the game without storing it (`carrom --aim-guide`).
/// The program provides one to the engine as a service; without it nothing is turned on.
struct RunSettings {
  bool aimGuide = false;
};

/// The aim guide is on: turned on for the run, or "AimGuide" stored as 1. A stored value other than
/// 0 or 1 is taken as 0 (off, the default) and logged as a warning once per value read.
[[nodiscard]] bool AimGuideOn(const platform::Prefs& prefs, const RunSettings* run = nullptr);

}  // namespace record
