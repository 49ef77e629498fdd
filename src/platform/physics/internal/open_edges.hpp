#pragma once

// The open edges of a triangle mesh (edges of one triangle only: a board's border and its pocket
// rims), laid out in a grid over the mesh's horizontal plane so that "does this disc reach over an
// open edge?" and "is this point over the mesh?" cost a few cell lookups. It also knows whether
// the whole mesh is one level plane (all vertices at the same height), as a board's surface is.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace platform::physics::internal {

class OpenEdges {
 public:
  /// From the mesh's vertices (x, y, z triples) and index triples, in the mesh's own frame.
  OpenEdges(const std::vector<btVector3>& vertices, const std::vector<int>& indices);

  /// Whether a level disc centred at `centre` (mesh frame) reaches over an open edge by more than
  /// `tolerance` (world units). The last answer is kept: a piece's triangles are asked in a row.
  [[nodiscard]] bool Reaches(const btVector3& centre, btScalar radius, btScalar tolerance) const;

  /// Whether the point (x, z) of the mesh frame lies inside the mesh's outline, that is over one
  /// of its triangles (for a mesh whose triangles do not overlap seen from above). Counts the
  /// outline's crossings on a ray toward +x; a point exactly on an open edge may go either way.
  [[nodiscard]] bool Covers(btScalar x, btScalar z) const;

  /// True when every vertex lies at the same height (`LevelHeight`, mesh frame).
  [[nodiscard]] bool IsLevel() const { return level_; }
  [[nodiscard]] btScalar LevelHeight() const { return levelHeight_; }

 private:
  struct Segment {
    btScalar ax, az, bx, bz;
  };
  std::vector<Segment> segments_;
  btScalar originX_ = 0;
  btScalar originZ_ = 0;
  btScalar cell_ = 1;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<std::vector<std::uint32_t>> cells_;
  /// First grid column of each segment, as it was entered into the cells.
  std::vector<int> firstColumns_;
  bool level_ = false;
  btScalar levelHeight_ = 0;
  struct Answer {
    btVector3 centre{BT_LARGE_FLOAT, 0, 0};
    btScalar radius = 0;
    btScalar tolerance = 0;
    bool reaches = false;
  };
  mutable Answer last_;
};

}  // namespace platform::physics::internal
