#pragma once

// The open edges of a triangle mesh (edges of one triangle only: a board's border and its pocket
// rims), laid out in a grid over the mesh's horizontal plane so that "does this disc reach over an
// open edge?" costs a few cell lookups.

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
  struct Answer {
    btVector3 centre{BT_LARGE_FLOAT, 0, 0};
    btScalar radius = 0;
    btScalar tolerance = 0;
    bool reaches = false;
  };
  mutable Answer last_;
};

}  // namespace platform::physics::internal
