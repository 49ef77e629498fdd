#pragma once

// The table's parts as meshes, each in the frame of the object that draws it (the board template
// places those objects): the playing surface with its holes, the frame's four rails, the stand
// under the board, the pocket nets and the room's floor.

#include "content/board_geometry.hpp"
#include "content/visuals/visual_names.hpp"
#include "platform/render/mesh_data.hpp"

namespace content::visuals {

/// How far below the playing surface the frame reaches, and where the board body's object stands
/// (world units below the surface).
inline constexpr float kFrameDrop = 0.15f;
inline constexpr float kBoardBodyDrop = 0.15f;
/// Thickness of the playing surface's board, seen in the walls of the pocket holes.
inline constexpr float kSurfaceSlab = 0.05f;

/// The playing surface (the geometry's surface mesh, so exactly the colliders' holes) with the
/// walls of its four holes, relative to (0, surface top, 0). Uvs span the surface picture
/// (SurfaceUv); the hole walls are shaded darker by vertex colour.
[[nodiscard]] platform::render::MeshData BuildSurfaceMesh(const BoardGeometry& geometry,
                                                          const BoardDimensions& dimensions);

/// One rail of the frame relative to its collider box's centre: the whole side with mitred ends
/// (the four meet at the corners), a rounded inner edge, a flat top and a rounded outer edge, down
/// to kFrameDrop below the surface. Uvs in world units over kFrameTextureSpan, along the rail.
[[nodiscard]] platform::render::MeshData BuildRailMesh(const BoardGeometry& geometry,
                                                       const BoardDimensions& dimensions, RailSide side);

/// The board's underside and the low stand it rests on, relative to (0, surface top −
/// kBoardBodyDrop, 0). Its legs reach the floor; the underside keeps clear of the pockets.
[[nodiscard]] platform::render::MeshData BuildBodyMesh(const BoardGeometry& geometry,
                                                       const BoardDimensions& dimensions);

/// A pocket's net, a bag hanging from just under the hole's rim to below where pocketed pieces
/// land, relative to the pocket's sensor plate (the same for the four). Seen from above, from
/// inside: its normals face inward.
[[nodiscard]] platform::render::MeshData BuildPocketNetMesh(const BoardGeometry& geometry,
                                                            const BoardDimensions& dimensions);

/// The room's floor relative to the floor collider's centre: a wide square on the collider's top.
[[nodiscard]] platform::render::MeshData BuildRoomFloorMesh(const BoardGeometry& geometry);

}  // namespace content::visuals
