/*
 * Collects the edges that only one triangle uses, drops their height and files them as segments in
 * a uniform grid over x and z. The constructor does all the building; afterwards a query turns its
 * coordinates into cell indices and measures only the segments listed there. Reaches checks
 * distances to the segments, while Covers counts how many of them a ray crosses. Reaches also
 * writes its last answer into the object, although it is const.
 */
#include "platform/physics/internal/open_edges.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace platform::physics::internal {
namespace {

// Grid cells of this many world units: a little more than a piece's diameter.
constexpr btScalar kCell = 0.5f;

}  // namespace

OpenEdges::OpenEdges(const std::vector<btVector3>& vertices, const std::vector<int>& indices) {
  // Keyed by the smaller index first, so an edge counts as one whichever way its triangles run
  // along it. Triangles 0 1 2 and 0 2 3 give {0, 2} a count of 2 and the other four edges 1.
  // Vertices are matched by index, not by position.
  std::map<std::pair<int, int>, int> uses;
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    for (std::size_t k = 0; k < 3; ++k) {
      const int a = indices[t + k];
      const int b = indices[t + (k + 1) % 3];
      ++uses[{std::min(a, b), std::max(a, b)}];
    }
  }
  btScalar lowX = BT_LARGE_FLOAT;
  btScalar lowZ = BT_LARGE_FLOAT;
  btScalar highX = -BT_LARGE_FLOAT;
  btScalar highZ = -BT_LARGE_FLOAT;
  for (const auto& [edge, count] : uses) {
    if (count != 1) {
      continue;
    }
    const btVector3& a = vertices[static_cast<std::size_t>(edge.first)];
    const btVector3& b = vertices[static_cast<std::size_t>(edge.second)];
    segments_.push_back({a.x(), a.z(), b.x(), b.z()});
    lowX = std::min({lowX, a.x(), b.x()});
    lowZ = std::min({lowZ, a.z(), b.z()});
    highX = std::max({highX, a.x(), b.x()});
    highZ = std::max({highZ, a.z(), b.z()});
  }
  if (!vertices.empty()) {
    // Settled before the return below, so a mesh with no open edge still knows its level. The
    // heights must be exactly equal.
    level_ = std::all_of(vertices.begin(), vertices.end(),
                         [&](const btVector3& v) { return v.y() == vertices.front().y(); });
    levelHeight_ = vertices.front().y();
  }
  if (segments_.empty()) {
    return;
  }
  cell_ = kCell;
  originX_ = lowX;
  originZ_ = lowZ;
  // The extra column holds the far border: a width of 1.0 puts highX at index 2, which needs 3
  // columns.
  columns_ = static_cast<int>(std::floor((highX - lowX) / cell_)) + 1;
  rows_ = static_cast<int>(std::floor((highZ - lowZ) / cell_)) + 1;
  cells_.resize(static_cast<std::size_t>(columns_ * rows_));
  firstColumns_.resize(segments_.size());
  for (std::uint32_t i = 0; i < segments_.size(); ++i) {
    const Segment& s = segments_[i];
    const int c0 = static_cast<int>((std::min(s.ax, s.bx) - originX_) / cell_);
    firstColumns_[i] = c0;
    const int c1 = static_cast<int>((std::max(s.ax, s.bx) - originX_) / cell_);
    const int r0 = static_cast<int>((std::min(s.az, s.bz) - originZ_) / cell_);
    const int r1 = static_cast<int>((std::max(s.az, s.bz) - originZ_) / cell_);
    // The segment is entered into each cell of its bounding rectangle, including some it does not
    // cross. Covers relies on this to find it in any row it spans.
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        cells_[static_cast<std::size_t>(r * columns_ + c)].push_back(i);
      }
    }
  }
}

bool OpenEdges::Reaches(const btVector3& centre, btScalar radius, btScalar tolerance) const {
  if (segments_.empty()) {
    return false;
  }
  if (centre == last_.centre && radius == last_.radius && tolerance == last_.tolerance) {
    return last_.reaches;
  }
  // Stored as a miss first, so that only a hit has to change it before returning.
  last_ = Answer{centre, radius, tolerance, false};
  const btScalar reach = radius - tolerance;
  // The clamps also deal with a disc off the grid: right of 3 columns, c0 may be 5 while c1 is 2,
  // and the loop does not run.
  const int c0 = std::max(0, static_cast<int>(std::floor((centre.x() - radius - originX_) / cell_)));
  const int c1 =
      std::min(columns_ - 1, static_cast<int>(std::floor((centre.x() + radius - originX_) / cell_)));
  const int r0 = std::max(0, static_cast<int>(std::floor((centre.z() - radius - originZ_) / cell_)));
  const int r1 = std::min(rows_ - 1, static_cast<int>(std::floor((centre.z() + radius - originZ_) / cell_)));
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      for (std::uint32_t i : cells_[static_cast<std::size_t>(r * columns_ + c)]) {
        const Segment& s = segments_[i];
        const btScalar ex = s.bx - s.ax;
        const btScalar ez = s.bz - s.az;
        const btScalar length2 = ex * ex + ez * ez;
        // An edge that runs straight up has no length seen from above, so it is measured as a
        // point.
        const btScalar t = length2 > 0
                               ? btClamped(((centre.x() - s.ax) * ex + (centre.z() - s.az) * ez) / length2,
                                           btScalar(0), btScalar(1))
                               : btScalar(0);
        const btScalar dx = centre.x() - (s.ax + t * ex);
        const btScalar dz = centre.z() - (s.az + t * ez);
        if (dx * dx + dz * dz < reach * reach) {
          last_.reaches = true;
          return true;
        }
      }
    }
  }
  return false;
}

bool OpenEdges::Covers(btScalar x, btScalar z) const {
  if (segments_.empty()) {
    return false;
  }
  // Checked as a float before the cast to int, and written so that a NaN is turned away too.
  const btScalar rowPlace = std::floor((z - originZ_) / cell_);
  if (!(rowPlace >= 0) || rowPlace >= static_cast<btScalar>(rows_)) {
    return false;  // no open edge to either side: outside the outline
  }
  const int row = static_cast<int>(rowPlace);
  const int first = std::max(0, static_cast<int>(std::floor((x - originX_) / cell_)));
  bool inside = false;
  // Every segment that spans z lies in this row's cells from its first column on; it is counted in
  // the first cell of the ray's that holds it, so once.
  for (int column = first; column < columns_; ++column) {
    for (std::uint32_t i : cells_[static_cast<std::size_t>(row * columns_ + column)]) {
      // With a ray starting in column 2, a segment in columns 1 to 3 is counted in column 2 and
      // skipped in 3.
      if (std::max(first, firstColumns_[i]) != column) {
        continue;
      }
      const Segment& s = segments_[i];
      // An end exactly at z counts as not above it, so an outline passing through a vertex on the
      // ray is crossed once. Segments level with the ray drop out here, which keeps the division
      // below from being by zero.
      if ((s.az > z) == (s.bz > z)) {
        continue;
      }
      const btScalar crossing = s.ax + (z - s.az) * (s.bx - s.ax) / (s.bz - s.az);
      if (crossing > x) {
        inside = !inside;
      }
    }
  }
  return inside;
}

}  // namespace platform::physics::internal
