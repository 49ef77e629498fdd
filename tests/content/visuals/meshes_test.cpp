// The generated meshes: well formed, the pieces at the catalogue's sizes, the playing surface with
// its holes exactly where the pockets are.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "content/board_template.hpp"
#include "content/visuals/board_meshes.hpp"
#include "content/visuals/piece_meshes.hpp"
#include "content/visuals/visual_names.hpp"
#include "visual_fixture.hpp"

namespace content::visuals {
namespace {

using platform::render::MeshData;
using testing_support::VisualAssets;

struct Bounds {
  glm::vec3 low{1e9f};
  glm::vec3 high{-1e9f};
};

Bounds BoundsOf(const MeshData& mesh) {
  Bounds b;
  for (const glm::vec3& p : mesh.positions) {
    b.low = glm::min(b.low, p);
    b.high = glm::max(b.high, p);
  }
  return b;
}

TEST_F(VisualAssets, EveryMeshIsWellFormedWithUnitNormalsAndFacesTurnedTheWayTheirNormalsPoint) {
  ASSERT_FALSE(library().Meshes().empty());
  for (const auto& [name, mesh] : library().Meshes()) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(mesh->positions.empty());
    ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
    ASSERT_EQ(mesh->uvs.size(), mesh->positions.size());
    ASSERT_TRUE(mesh->colors.empty() || mesh->colors.size() == mesh->positions.size());
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    ASSERT_FALSE(mesh->indices.empty());
    int wrongWay = 0;
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
      const uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
      ASSERT_LT(std::max({a, b, c}), mesh->positions.size()) << "triangle " << i / 3;
      const glm::vec3 face =
          glm::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]);
      if (glm::length(face) < 1e-10f)
        continue;
      if (glm::dot(face, mesh->normals[a] + mesh->normals[b] + mesh->normals[c]) <= 0.0f)
        ++wrongWay;
    }
    EXPECT_EQ(wrongWay, 0);
    for (size_t v = 0; v < mesh->normals.size(); ++v) {
      ASSERT_NEAR(glm::length(mesh->normals[v]), 1.0f, 1e-4f) << "vertex " << v;
      ASSERT_TRUE(std::isfinite(mesh->uvs[v].x) && std::isfinite(mesh->uvs[v].y)) << "vertex " << v;
    }
  }
}

TEST_F(VisualAssets, PucksAndStrikersHaveTheCataloguesDiameterAndThicknessAndLookRound) {
  struct Case {
    std::string mesh;
    float diameter;  // world units
    float thickness;
  };
  const Case cases[] = {
      {StrikerName(0), kStrikerDiameterCm / 10.0f, kStrikerThicknessCm / 10.0f},
      {StrikerName(8), kStrikerDiameterCm / 10.0f, kStrikerThicknessCm / 10.0f},
      {PuckName(PuckColour::kWhite, 0), kPuckDiameterCm / 10.0f, kPuckThicknessCm / 10.0f},
      {PuckName(PuckColour::kBlack, 1), kPuckDiameterCm / 10.0f, kPuckThicknessCm / 10.0f},
      {PuckName(PuckColour::kRed, 1), kPuckDiameterCm / 10.0f, kPuckThicknessCm / 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mesh);
    const MeshData& mesh = Mesh(c.mesh);
    const Bounds b = BoundsOf(mesh);
    EXPECT_NEAR(b.high.x - b.low.x, c.diameter, 1e-4f);
    EXPECT_NEAR(b.high.z - b.low.z, c.diameter, 2e-3f);
    EXPECT_NEAR(b.high.y - b.low.y, c.thickness, 1e-5f);
    EXPECT_NEAR(b.high.y + b.low.y, 0.0f, 1e-5f) << "centred on the body's origin";
    // Round: the side's widest ring has at least 48 distinct points, all at the full radius.
    std::set<std::pair<int, int>> rim;
    for (const glm::vec3& p : mesh.positions) {
      const float r = std::hypot(p.x, p.z);
      EXPECT_LE(r, 0.5f * c.diameter + 1e-5f);
      if (r > 0.5f * c.diameter - 1e-5f && p.y > 0.0f) {
        rim.insert({static_cast<int>(std::lround(p.x * 1e4f)), static_cast<int>(std::lround(p.z * 1e4f))});
      }
    }
    EXPECT_GE(rim.size(), 48u);
  }
}

// A mesh marked closed has its inside culled, so it must have no hole to see the inside through:
// each edge (by position) is shared by exactly two triangles that run it opposite ways.
TEST_F(VisualAssets, EveryClosedMeshHasEachEdgeSharedByTwoTrianglesRunningItOppositeWays) {
  const auto key = [](const glm::vec3& p) {
    return std::array<long, 3>{std::lround(p.x * 1e5f), std::lround(p.y * 1e5f), std::lround(p.z * 1e5f)};
  };
  std::set<std::string> closed;
  for (const auto& [name, mesh] : library().Meshes()) {
    if (!mesh->closed)
      continue;
    SCOPED_TRACE(name);
    closed.insert(name);
    std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> runs;
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
      for (int corner = 0; corner < 3; ++corner) {
        const auto from = key(mesh->positions[mesh->indices[i + static_cast<size_t>(corner)]]);
        const auto to = key(mesh->positions[mesh->indices[i + static_cast<size_t>((corner + 1) % 3)]]);
        if (from != to)
          ++runs[{from, to}];
      }
    }
    int unmatched = 0;
    for (const auto& [edge, count] : runs) {
      const auto reverse = runs.find({edge.second, edge.first});
      if (count != 1 || reverse == runs.end() || reverse->second != 1)
        ++unmatched;
    }
    EXPECT_EQ(unmatched, 0) << "of " << runs.size() << " edges";
  }
  // The pieces are the closed ones: most of the table's triangles.
  EXPECT_TRUE(closed.count(StrikerName(0)) > 0 && closed.count(PuckName(PuckColour::kRed, 0)) > 0);
}

TEST(PieceMesh, TheBevelRoundsTheEdgeAndTheFacesStayFlat) {
  PieceShape shape = PuckShape();
  const MeshData mesh = BuildPieceMesh(shape);
  const float radius = 0.5f * shape.diameter;
  const float half = 0.5f * shape.thickness;
  bool sawBevel = false;
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const glm::vec3& p = mesh.positions[i];
    const float r = std::hypot(p.x, p.z);
    // In the corner of the profile, every point lies on the rounded edge, none out at the corner.
    if (r > radius - shape.bevel && std::abs(p.y) > half - shape.bevel) {
      EXPECT_NEAR(std::hypot(r - (radius - shape.bevel), std::abs(p.y) - (half - shape.bevel)), shape.bevel,
                  1e-5f);
    }
    if (std::abs(p.y) > half - shape.bevel + 1e-4f && std::abs(p.y) < half - 1e-4f) {
      sawBevel = true;
      // On the rounded edge the normal leans both outward and up or down.
      const glm::vec3& n = mesh.normals[i];
      EXPECT_GT(std::abs(n.y), 0.05f);
      EXPECT_GT(std::hypot(n.x, n.z), 0.05f);
    }
    if (std::abs(std::abs(p.y) - half) < 1e-6f && r < radius - shape.bevel - 1e-5f) {
      EXPECT_NEAR(std::abs(mesh.normals[i].y), 1.0f, 1e-5f);
    }
  }
  EXPECT_TRUE(sawBevel);
}

/// The triangles of the surface's top (normal up) that hold the point (x, z), in the surface's frame.
int TopTrianglesHolding(const MeshData& mesh, glm::vec2 point) {
  int holding = 0;
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    const glm::vec3& a = mesh.positions[mesh.indices[i]];
    const glm::vec3& b = mesh.positions[mesh.indices[i + 1]];
    const glm::vec3& c = mesh.positions[mesh.indices[i + 2]];
    if (mesh.normals[mesh.indices[i]].y < 0.99f || std::abs(a.y) > 1e-5f)
      continue;
    const auto side = [&point](const glm::vec3& p, const glm::vec3& q) {
      return (q.x - p.x) * (point.y - p.z) - (q.z - p.z) * (point.x - p.x);
    };
    const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0))
      ++holding;
  }
  return holding;
}

TEST_F(VisualAssets, ThePlayingSurfaceHasNoTriangleOverAPocketAndCoversTheRestOfTheSquare) {
  for (int board : {0, 1, 5}) {
    SCOPED_TRACE(catalogue().boards[static_cast<size_t>(board)].name);
    const BoardDimensions dimensions = BoardDimensionsOf(catalogue().boards[static_cast<size_t>(board)]);
    const BoardGeometry geometry = BuildBoardGeometry(dimensions).geometry;
    const MeshData& mesh = Mesh(BoardSurfaceName(board));
    const float radius = 0.5f * dimensions.pocketDiameter;
    for (const BoardPocket& pocket : geometry.pockets) {
      for (glm::vec2 offset :
           {glm::vec2(0.0f), glm::vec2(0.6f * radius, 0.0f), glm::vec2(0.0f, -0.6f * radius)}) {
        EXPECT_EQ(TopTrianglesHolding(mesh, glm::vec2(pocket.centre.x, pocket.centre.z) + offset), 0);
      }
    }
    // A grid over the playing area, away from the holes: every point lies on the surface.
    const float half = 0.5f * dimensions.surfaceSize;
    int missing = 0;
    for (float x = -half + 0.013f; x < half; x += 0.31f) {
      for (float z = -half + 0.017f; z < half; z += 0.29f) {
        bool nearHole = false;
        for (const BoardPocket& pocket : geometry.pockets) {
          nearHole = nearHole || glm::distance(glm::vec2(x, z), glm::vec2(pocket.centre.x, pocket.centre.z)) <
                                     radius + 0.02f;
        }
        if (!nearHole && TopTrianglesHolding(mesh, {x, z}) == 0)
          ++missing;
      }
    }
    EXPECT_EQ(missing, 0);
    const Bounds b = BoundsOf(mesh);
    EXPECT_NEAR(b.high.x - b.low.x, dimensions.surfaceSize, 1e-4f);
    EXPECT_NEAR(b.high.z - b.low.z, dimensions.surfaceSize, 1e-4f);
    EXPECT_NEAR(b.high.y, 0.0f, 1e-5f) << "the top lies at the surface object's origin";
    EXPECT_NEAR(b.low.y, -kSurfaceSlab, 1e-5f) << "the holes' walls show the board's thickness";
  }
}

TEST_F(VisualAssets, TheFrameSitsOnTheSurfacesEdgesAtEachBoardsWidthAndItsRailsMeetAtTheCorners) {
  for (size_t board = 0; board < catalogue().boards.size(); ++board) {
    const BoardSpec& entry = catalogue().boards[board];
    SCOPED_TRACE(entry.name);
    const BoardDimensions dimensions = BoardDimensionsOf(entry);
    const BoardGeometry geometry = BuildBoardGeometry(dimensions).geometry;
    const float outer = 0.5f * entry.OuterSizeWorld();
    Bounds all;
    for (RailSide side : {RailSide::kNear, RailSide::kFar, RailSide::kLeft, RailSide::kRight}) {
      const MeshData& mesh = Mesh(BoardRailName(static_cast<int>(board), side));
      const glm::vec3 at = geometry.rails[static_cast<size_t>(side)].centre;
      for (const glm::vec3& p : mesh.positions) {
        all.low = glm::min(all.low, p + at);
        all.high = glm::max(all.high, p + at);
        // Nothing of the frame reaches over the playing surface.
        EXPECT_GE(std::max(std::abs(p.x + at.x), std::abs(p.z + at.z)),
                  0.5f * dimensions.surfaceSize - 1e-4f);
      }
    }
    EXPECT_NEAR(all.high.x, outer, 1e-4f);
    EXPECT_NEAR(all.low.z, -outer, 1e-4f);
    EXPECT_NEAR(all.high.y, dimensions.surfaceTop + dimensions.railHeight, 1e-4f);
  }
}

TEST_F(VisualAssets, TheStandReachesTheFloorAndTheNetsHangUnderTheHoles) {
  const BoardDimensions dimensions = BoardDimensionsOf(catalogue().boards[0]);
  const BoardGeometry geometry = BuildBoardGeometry(dimensions).geometry;
  const Bounds body = BoundsOf(Mesh(BoardBodyName(0)));
  const float floorTop = geometry.floor.centre.y + geometry.floor.halfExtents.y;
  EXPECT_NEAR(body.low.y + dimensions.surfaceTop - kBoardBodyDrop, floorTop, 1e-4f);
  const Bounds net = BoundsOf(Mesh(PocketNetName(0)));
  const BoardBox& sensor = geometry.pockets[0].sensor;
  EXPECT_LT(net.high.y + sensor.centre.y, dimensions.surfaceTop);
  EXPECT_LT(net.low.y + sensor.centre.y, sensor.centre.y - sensor.halfExtents.y) << "below where pieces land";
  EXPECT_GT(net.high.x - net.low.x, dimensions.pocketDiameter);
}

}  // namespace
}  // namespace content::visuals
