#pragma once

// The stored board smoothness as the table and the opponent apply it. The store takes any float, and
// a value far outside the settings slider's range (1e30, infinity) makes the board's friction and
// every stroke's strength meaningless: pieces that never stop, positions that turn into NaN. So every
// use reads it through here.

#include "platform/prefs/prefs.hpp"

namespace meta {

/// The smoothness slider's ends: the board's dynamic friction, from a polished, powdered board to rough
/// wood. Not 0: on a board with no friction a sliding piece never stops.
inline constexpr float kMinBoardSmoothness = 0.05f;
inline constexpr float kMaxBoardSmoothness = 1.0f;

/// The stored "BoardSmoothness" (default 0.5), safe to apply: a value outside the slider's range is
/// taken as the nearer end, one that is not finite as the default; both are logged as warnings that
/// name the stored value and what is used instead.
[[nodiscard]] float BoardSmoothness(const platform::Prefs& prefs);

}  // namespace meta
