#pragma once

#include "content/catalogue.hpp"

namespace content {

/// Piece sizes in world units, and masses in the physics' mass units (1 = 10 g).
inline constexpr float kPuckRadius = kPuckDiameterCm / kCentimetresPerWorldUnit * 0.5f;          // 0.16
inline constexpr float kPuckHalfThickness = kPuckThicknessCm / kCentimetresPerWorldUnit * 0.5f;  // 0.035
inline constexpr float kPuckMass = kPuckMassGrams / 10.0f;                                       // 0.6
inline constexpr float kStrikerRadius = kStrikerDiameterCm / kCentimetresPerWorldUnit * 0.5f;    // 0.21
inline constexpr float kStrikerHalfThickness = kStrikerThicknessCm / kCentimetresPerWorldUnit * 0.5f;
inline constexpr float kStrikerMass = kStrikerMassGrams / 10.0f;  // 1.5

}  // namespace content
