#pragma once

#include "content/table_layout.hpp"
#include "platform/physics/physics_defs.hpp"

namespace content {

/// The playing surface as a triangle mesh in board-local coordinates (y = 0 is its top), with a
/// round hole at each pocket. A regular grid of squares covers the board; around each pocket a
/// square patch of the grid is replaced by a ring of triangles between the patch's border (the
/// grid's own vertices, so no edge has a vertex in its middle) and the hole's circle. Triangles are
/// all about the grid's size, which keeps pieces from bumping on internal edges.
[[nodiscard]] platform::physics::TriangleMeshShape MakeSurfaceMesh(const TableLayout& layout);

}  // namespace content
