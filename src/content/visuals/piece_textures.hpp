#pragma once

// The pieces' generated pictures: the faces the piece meshes wear, the round sprites the UI shows
// for them, and a few plain UI shapes.

#include "content/catalogue.hpp"
#include "platform/render/mesh_data.hpp"

namespace content::visuals {

inline constexpr int kFaceTextureSize = 256;
inline constexpr int kSpriteSize = 256;
inline constexpr int kUiShapeSize = 128;

/// Faces are discs filling the picture (centre at uv (0.5, 0.5), radius 0.5). The design keeps
/// inside kFaceDesignRadius; the band outside it is the piece's plain colour, which the meshes'
/// sides and bevels sample at kFaceEdgeRadius.
inline constexpr float kFaceDesignRadius = 0.44f;
inline constexpr float kFaceEdgeRadius = 0.48f;

/// Where a striker's rim begins on its face (the band out to the edge, the bevel and the side).
inline constexpr float kStrikerRimRadius = 0.425f;

/// The colour of a striker's rim: a deep tone of its accent on a light striker, a light one on a
/// dark striker, so that the rim stands apart from the face.
[[nodiscard]] glm::vec3 StrikerRimColour(const StrikerLook& look);

/// A striker's top: its base colour with its pattern in the accent colour, and its rim. Opaque.
[[nodiscard]] platform::render::ImageRgba PaintStrikerFace(const StrikerLook& look,
                                                           int size = kFaceTextureSize);
/// A puck's face: its colour, the rings of the set's style in the ring colour, and the faint
/// grooves of turned wood. Opaque.
[[nodiscard]] platform::render::ImageRgba PaintPuckFace(const PuckLook& look, RingStyle rings,
                                                        int size = kFaceTextureSize);

/// A round picture of a piece for the UI: the face cut to a disc (transparent outside), with a
/// shaded rim and a soft highlight so it reads as a solid piece. `face` is a face picture as above.
[[nodiscard]] platform::render::ImageRgba MakeRoundSprite(const platform::render::ImageRgba& face,
                                                          int size = kSpriteSize);

/// Plain white UI shapes, tinted by the widgets: a disc, a panel with rounded corners, and a button
/// (rounded, lighter at the top).
[[nodiscard]] platform::render::ImageRgba PaintUiRound(int size = kUiShapeSize);
[[nodiscard]] platform::render::ImageRgba PaintUiPanel(int size = kUiShapeSize);
[[nodiscard]] platform::render::ImageRgba PaintUiButton(int size = kUiShapeSize);
/// A hand pointing up with its index finger, the fingertip at the middle of the top edge: a pale
/// glove with a dark outline, so that it reads on light boards and dark. `width` pixels wide and
/// 1.25 times as high.
[[nodiscard]] platform::render::ImageRgba PaintUiHand(int width = 128);

}  // namespace content::visuals
