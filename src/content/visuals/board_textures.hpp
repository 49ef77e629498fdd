#pragma once

// The board's generated pictures: the playing surface with its printed markings, the frame's
// hardwood, the pocket nets and the room's floor.

#include <glm/glm.hpp>

#include "content/board_geometry.hpp"
#include "content/catalogue.hpp"
#include "platform/render/mesh_data.hpp"

namespace content::visuals {

/// Pixels a side of the pictures. The surface covers the 74 cm playing area: at 1024 a pixel is
/// 0.72 mm, so the 3 mm lines are four pixels wide.
inline constexpr int kSurfaceTextureSize = 1024;
inline constexpr int kFrameTextureSize = 512;
inline constexpr int kNetTextureSize = 128;
inline constexpr int kFloorTextureSize = 512;

/// World units one repeat of the frame's wood covers (along and across the rails), and of the floor.
inline constexpr float kFrameTextureSpan = 2.0f;
inline constexpr float kFloorTextureSpan = 10.0f;

/// The printed layout of a real board, in centimetres, beyond what BoardDimensions holds.
struct BoardMarkings {
  float lineWidth = 0.3f;  ///< Every printed line.
  float centreCircleDiameter = 17.0f;
  float innerCircleDiameter = 3.18f;
  float arrowLength = 26.7f;
  float arrowFromPocket = 5.0f;    ///< Gap between a pocket's rim and its arrow's head.
  float arrowArcDiameter = 6.35f;  ///< The arc at an arrow's inner end.
  float arrowHeadLength = 1.8f;
  float arrowHeadWidth = 1.5f;
  float pocketRimWidth = 0.8f;  ///< The hardwood lip round each hole.
};

/// Where a point of the playing surface (world x, z) lies on the surface picture, in uv (0..1,
/// v = 0 at the picture's top row). The top of the picture is the opponent's side (+z), its left
/// the player's left (−x), so the picture reads upright from the player's chair.
[[nodiscard]] glm::vec2 SurfaceUv(const BoardDimensions& dimensions, float x, float z);

/// The playing surface of a board: smooth light wood with its grain and the printed baselines,
/// centre circles and design, and the four arrows. Deterministic.
[[nodiscard]] platform::render::ImageRgba PaintBoardSurface(const BoardSpec& board,
                                                            const BoardDimensions& dimensions,
                                                            int size = kSurfaceTextureSize,
                                                            const BoardMarkings& markings = {});

/// The frame's dark hardwood, grain along u; it tiles. Deterministic for a seed.
[[nodiscard]] platform::render::ImageRgba PaintFrameWood(const BoardLook& look, uint32_t seed,
                                                         int size = kFrameTextureSize);

/// A pocket's net: diamond mesh in the net's colour over the dark inside of the bag; it tiles.
[[nodiscard]] platform::render::ImageRgba PaintPocketNet(const BoardLook& look, int size = kNetTextureSize);

/// The room's floor: warm wooden planks, darker than the board so the table stands out; it tiles.
[[nodiscard]] platform::render::ImageRgba PaintRoomFloor(int size = kFloorTextureSize);

}  // namespace content::visuals
