#pragma once

#include <algorithm>

namespace match {

/// The impulse that counts as 1 in the contact sounds' loudness formulas: the momentum a stroke at
/// full strength gives the striker (GameManager::kMaxStrokeStrength × 0.009, mass units × units/s).
/// Measured in real play, contacts reach impulses of tens of physics units (a break's first clack
/// and a hard rebound near a hundred, a soft touch under one), so the formulas applied to the raw
/// impulse would sound nearly every contact at full volume; in this unit they span the range.
inline constexpr float kContactImpulseUnit = 95.0f;

/// Which kind of contact a sound is: piece on piece, a piece on a rail, a piece onto the pocket's bottom.
enum class ContactKind { kPiece, kRail, kBottom };

/// The loudness (0 to 1) of a contact of impulse `impulse` (physics units) at sound volume `volume`,
/// J being the impulse in kContactImpulseUnit: piece min(5 J v, 1), rail min(2 J v, 1), bottom
/// min(2 max(J, 0.2) v, 1), so a drop into a pocket is never quieter than 0.4 v.
[[nodiscard]] constexpr float ContactLoudness(ContactKind kind, float impulse, float volume) {
  const float j = impulse / kContactImpulseUnit;
  switch (kind) {
    case ContactKind::kPiece:
      return std::min(5.0f * j * volume, 1.0f);
    case ContactKind::kRail:
      return std::min(2.0f * j * volume, 1.0f);
    case ContactKind::kBottom:
      return std::min(2.0f * std::max(j, 0.2f) * volume, 1.0f);
  }
  return 0.0f;
}

}  // namespace match
