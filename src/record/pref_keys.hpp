#pragma once

// Every key the game keeps in the preferences store: its exact name, its type and the default a read
// gives when the key was never written. Game code names a key only through these constants, reads it
// with GetPref (which takes the default from here) and raises a counter only with AddToCounter.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/prefs/prefs.hpp"

namespace record {

/// A stored key: its name in the store and the default its reads give. The type is part of the key.
template <typename T>
struct PrefKey {
  std::string_view name;
  T defaultValue;
};
using IntPrefKey = PrefKey<std::int32_t>;
using FloatPrefKey = PrefKey<float>;
using StringPrefKey = PrefKey<std::string_view>;

// Statistics: counters, raised only with AddToCounter. "TarravelScore" is the cumulative score over
// all modes (it rises only at won matches); "TotalPucksPocketed" counts the player's pucks, all modes.
inline constexpr IntPrefKey kTarravelScore{"TarravelScore", 0};
inline constexpr IntPrefKey kTotalPucksPocketed{"TotalPucksPocketed", 0};
inline constexpr IntPrefKey kTournamentsPlayed{"TournamentsPlayed", 0};
inline constexpr IntPrefKey kTournamentsWon{"TournamentsWon", 0};
inline constexpr IntPrefKey kTournamentsLost{"TournamentsLost", 0};
inline constexpr IntPrefKey kQuickPlayed{"QuickPlayed", 0};
inline constexpr IntPrefKey kQuickPlayWon{"QuickPlayWon", 0};
inline constexpr IntPrefKey kQuickPlayLost{"QuickPlayLost", 0};
inline constexpr IntPrefKey kFreeStylePlayed{"FreeStylePlayed", 0};
inline constexpr IntPrefKey kFreeStyleWon{"FreeStyleWon", 0};
inline constexpr IntPrefKey kFreeStyleLost{"FreeStyleLost", 0};
inline constexpr IntPrefKey kTimeTrialPlayed{"TimeTrialPlayed", 0};
inline constexpr IntPrefKey kTimeTrialWon{"TimeTrialWon", 0};
inline constexpr IntPrefKey kTimeTrialLost{"TimeTrialLost", 0};

// Menu counters and one-time flags (a flag is 1 once done). "PlayerEngagement" feeds the review
// prompt; "Tutorial" goes back to 0 when the player asks to see the tutorial again.
inline constexpr IntPrefKey kPlayerEngagement{"PlayerEngagement", 0};
inline constexpr IntPrefKey kFeedBackTaken{"FeedBackTaken", 0};
inline constexpr IntPrefKey kTimesOpened{"TimesOpened", 0};
inline constexpr IntPrefKey kTutorial{"Tutorial", 0};
inline constexpr IntPrefKey kTimetrialTip{"TimetrialTip", 0};

// Chosen equipment: indices into the board, striker and puck-set catalogues.
inline constexpr IntPrefKey kMyCarromBoard{"MyCarromBoard", 0};
inline constexpr IntPrefKey kMyStriker{"MyStriker", 0};
inline constexpr IntPrefKey kMyPuckSet{"MyPuckSet", 0};

// Leaderboard identity. Submitting a score reads "PlayerName" with kAnonymous as its default;
// "PlayerKey" (the player's own record) is deleted when the first write of that record fails.
inline constexpr StringPrefKey kPlayerName{"PlayerName", ""};
inline constexpr StringPrefKey kPlayerKey{"PlayerKey", ""};
// The password of the database user named by "PlayerKey", who alone may write that record on a
// shared server. A secret: it is not in kAllPrefKeys, so no tool lists it.
inline constexpr StringPrefKey kPlayerPassword{"PlayerPassword", ""};

// Settings: the values of the settings sliders. "BoardSmoothness" is the board's friction.
inline constexpr FloatPrefKey kMusicVolume{"MusicVolume", 0.3f};
inline constexpr FloatPrefKey kSoundVolume{"SoundVolume", 1.0f};
inline constexpr FloatPrefKey kTouchSensitivity{"TouchSensitivity", 1.5f};
inline constexpr FloatPrefKey kBoardSmoothness{"BoardSmoothness", 0.5f};
// The aim guide (a help beyond the game's rules): 1 on, 0 off.
inline constexpr IntPrefKey kAimGuide{"AimGuide", 0};

/// The name a score is submitted under until the player has chosen one (never published).
inline constexpr std::string_view kAnonymous = "Anonymous";

using AnyPrefKey = std::variant<IntPrefKey, FloatPrefKey, StringPrefKey>;

/// Every key above, in the same order.
inline constexpr std::array<AnyPrefKey, 29> kAllPrefKeys{
    kTarravelScore, kTotalPucksPocketed, kTournamentsPlayed, kTournamentsWon,  kTournamentsLost,
    kQuickPlayed,   kQuickPlayWon,       kQuickPlayLost,     kFreeStylePlayed, kFreeStyleWon,
    kFreeStyleLost, kTimeTrialPlayed,    kTimeTrialWon,      kTimeTrialLost,   kPlayerEngagement,
    kFeedBackTaken, kTimesOpened,        kTutorial,          kTimetrialTip,    kMyCarromBoard,
    kMyStriker,     kMyPuckSet,          kPlayerName,        kPlayerKey,       kMusicVolume,
    kSoundVolume,   kTouchSensitivity,   kBoardSmoothness,   kAimGuide,
};

/// The stored value, or the key's default when it was never written (or holds another type).
[[nodiscard]] std::int32_t GetPref(const platform::Prefs& prefs, IntPrefKey key);
[[nodiscard]] float GetPref(const platform::Prefs& prefs, FloatPrefKey key);
[[nodiscard]] std::string GetPref(const platform::Prefs& prefs, StringPrefKey key);
/// With another default than the key's, for the one read that names its own: kPlayerName read as
/// kAnonymous when a score is submitted.
[[nodiscard]] std::string GetPref(const platform::Prefs& prefs, StringPrefKey key,
                                  std::string_view readDefault);

/// Stores the value at once. False (already logged) when the store could not write it; the game
/// carries on either way.
bool SetPref(platform::Prefs& prefs, IntPrefKey key, std::int32_t value);
bool SetPref(platform::Prefs& prefs, FloatPrefKey key, float value);
bool SetPref(platform::Prefs& prefs, StringPrefKey key, std::string_view value);

/// Removes the key, so that it reads as its default again.
template <typename T>
bool DeletePref(platform::Prefs& prefs, PrefKey<T> key) {
  return prefs.DeleteKey(key.name);
}

/// The one way a counter changes: one read of the key with default 0, one addition, one write of the
/// same key, all in one transaction of the store (another copy of the game raising the counter at the
/// same moment loses nothing). A sum beyond the 32-bit range stops at the limit (logged) instead of
/// wrapping.
bool AddToCounter(platform::Prefs& prefs, IntPrefKey key, std::int32_t amount);

}  // namespace record
