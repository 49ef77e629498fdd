#pragma once

#include <array>

#include <glm/glm.hpp>

#include "content/catalogue.hpp"

namespace content {

/// The carrom table's fixed dimensions in world units (1 unit = 10 cm), with the board centred on
/// the origin and the player's baseline on the -z side. Board-local y is measured from the top of
/// the playing surface, which the board's root places at y = 2.661.
struct TableLayout {
  float surfaceHalf = kPlayingSurfaceSize * 0.5f;  // 3.7: inner faces of the rails
  float pocketRadius = 0.2225f;                   // from the board's pocket diameter
  float meshOverhang = 0.3f;                      // the surface mesh runs this far under the rails
  float railWidth = 0.6f;
  float railTop = 0.15f;                          // above the surface
  float railDepth = 0.35f;                        // below the surface: pucks never leak under
  float baselineInset = 1.015f;                   // from the rail's inner face to the baseline
  float baselineHalfLength = 2.35f;               // 47 cm long
  float trayDepth = 0.5f;                         // pocket sensors this far below the surface
  float floorY = -2.661f;                         // the floor's top, board-local (world y = 0)

  /// A pocket's centre: tangent to both rails.
  [[nodiscard]] glm::vec2 PocketCentre(int index) const {
    const float c = surfaceHalf - pocketRadius;
    // Order: (-x, -z), (+x, -z), (-x, +z), (+x, +z): the player's two corners first.
    const std::array<glm::vec2, 4> centres{{{-c, -c}, {c, -c}, {-c, c}, {c, c}}};
    return centres[static_cast<size_t>(index)];
  }
  /// z of the player's baseline (the opponent's is +this).
  [[nodiscard]] float PlayerBaselineZ() const { return -(surfaceHalf - baselineInset); }

  [[nodiscard]] static TableLayout For(const BoardSpec& board) {
    TableLayout layout;
    layout.pocketRadius = board.PocketDiameterWorld() * 0.5f;
    return layout;
  }
};

/// Piece sizes, world units, and masses in the physics' mass units (1 = 10 g).
inline constexpr float kPuckRadius = kPuckDiameterCm / kCentimetresPerWorldUnit * 0.5f;          // 0.16
inline constexpr float kPuckHalfThickness = kPuckThicknessCm / kCentimetresPerWorldUnit * 0.5f;  // 0.035
inline constexpr float kPuckMass = kPuckMassGrams / 10.0f;                                        // 0.6
inline constexpr float kStrikerRadius = kStrikerDiameterCm / kCentimetresPerWorldUnit * 0.5f;    // 0.21
inline constexpr float kStrikerHalfThickness = kStrikerThicknessCm / kCentimetresPerWorldUnit * 0.5f;
inline constexpr float kStrikerMass = kStrikerMassGrams / 10.0f;                                  // 1.5

}  // namespace content
