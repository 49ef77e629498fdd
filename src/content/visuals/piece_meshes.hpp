#pragma once

#include "platform/render/mesh_data.hpp"

namespace content::visuals {

/// A turned piece: a flat disc with rounded (bevelled) top and bottom edges. World units.
struct PieceShape {
  float diameter = 0.32f;
  float thickness = 0.07f;
  float bevel = 0.012f;  ///< Radius of the rounded edge (1.2 mm): enough to catch the light.
  int segments = 64;     ///< Around the piece.
  int bevelSteps = 5;    ///< Along each rounded edge.
};

/// The catalogue's puck and striker, 3.2 cm and 4.2 cm across, both 0.7 cm thick.
[[nodiscard]] PieceShape PuckShape();
[[nodiscard]] PieceShape StrikerShape();

/// The piece centred on its origin, faces up and down (y). Both faces wear the face picture seen
/// straight on (its top toward +z); the bevels and the side sample the picture's plain edge band.
[[nodiscard]] platform::render::MeshData BuildPieceMesh(const PieceShape& shape);

}  // namespace content::visuals
