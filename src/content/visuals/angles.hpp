#pragma once

namespace content::visuals {

/// Half a turn and a whole turn, in radians, for the painters and the mesh builders.
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTurn = 2.0f * kPi;

}  // namespace content::visuals
