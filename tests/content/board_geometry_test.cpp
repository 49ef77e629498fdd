#include "content/board_geometry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace content {
namespace {

constexpr float kPi = 3.14159265f;

struct Edge {
  std::uint32_t a;
  std::uint32_t b;
  friend auto operator<=>(const Edge&, const Edge&) = default;
};

class BoardSurface : public ::testing::Test {
 protected:
  void SetUp() override {
    BoardGeometryResult result = BuildBoardGeometry(dimensions);
    ASSERT_TRUE(result.Ok()) << result.error;
    geometry = std::move(result.geometry);
    half = 0.5f * dimensions.surfaceSize;
    radius = 0.5f * dimensions.pocketDiameter;
  }

  glm::vec3 Corner(std::size_t triangle, int k) const {
    return geometry.surface.vertices[geometry.surface.indices[3 * triangle + static_cast<std::size_t>(k)]];
  }
  std::size_t TriangleCount() const { return geometry.surface.indices.size() / 3; }

  float DistanceToRim(glm::vec3 p) const {
    float best = 1e9f;
    for (const BoardPocket& pocket : geometry.pockets) {
      best = std::min(best, glm::length(glm::vec2(p.x - pocket.centre.x, p.z - pocket.centre.z)) - radius);
    }
    return best;
  }

  // How many triangles hold the point (x, z), seen from above.
  int Covering(float x, float z) const {
    int count = 0;
    for (std::size_t t = 0; t < TriangleCount(); ++t) {
      const glm::vec2 a(Corner(t, 0).x, Corner(t, 0).z);
      const glm::vec2 b(Corner(t, 1).x, Corner(t, 1).z);
      const glm::vec2 c(Corner(t, 2).x, Corner(t, 2).z);
      const auto side = [](glm::vec2 u, glm::vec2 v, glm::vec2 p) {
        return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x);
      };
      const glm::vec2 p(x, z);
      const float s0 = side(a, b, p);
      const float s1 = side(b, c, p);
      const float s2 = side(c, a, p);
      if ((s0 <= 0 && s1 <= 0 && s2 <= 0) || (s0 >= 0 && s1 >= 0 && s2 >= 0)) {
        ++count;
      }
    }
    return count;
  }

  BoardDimensions dimensions;
  BoardGeometry geometry;
  float half = 0;
  float radius = 0;
};

TEST_F(BoardSurface, IsLevelAtTheSurfaceHeightWithNormalsUp) {
  ASSERT_GT(TriangleCount(), 0u);
  for (const glm::vec3& v : geometry.surface.vertices) {
    EXPECT_EQ(v.y, 2.661f);
    EXPECT_LE(std::abs(v.x), half + 1e-5f);
    EXPECT_LE(std::abs(v.z), half + 1e-5f);
  }
  for (std::size_t t = 0; t < TriangleCount(); ++t) {
    const glm::vec3 normal = glm::cross(Corner(t, 1) - Corner(t, 0), Corner(t, 2) - Corner(t, 0));
    EXPECT_GT(normal.y, 0.0f) << "triangle " << t;
  }
}

TEST_F(BoardSurface, HasNoLongThinTrianglesAndIsCoarseAwayFromThePockets) {
  const float cell = dimensions.surfaceSize / static_cast<float>(dimensions.surfaceCells);
  float smallestAngle = 180.0f;
  float coarseSmallestArea = 1e9f;
  for (std::size_t t = 0; t < TriangleCount(); ++t) {
    for (int k = 0; k < 3; ++k) {
      const glm::vec3 u = glm::normalize(Corner(t, (k + 1) % 3) - Corner(t, k));
      const glm::vec3 v = glm::normalize(Corner(t, (k + 2) % 3) - Corner(t, k));
      smallestAngle =
          std::min(smallestAngle, std::acos(std::clamp(glm::dot(u, v), -1.0f, 1.0f)) * 180.0f / kPi);
      EXPECT_LT(glm::length(Corner(t, (k + 1) % 3) - Corner(t, k)), 1.6f * cell) << "triangle " << t;
    }
    const glm::vec3 centroid = (Corner(t, 0) + Corner(t, 1) + Corner(t, 2)) / 3.0f;
    if (DistanceToRim(centroid) > 3.0f * cell) {
      const float area =
          0.5f * glm::length(glm::cross(Corner(t, 1) - Corner(t, 0), Corner(t, 2) - Corner(t, 0)));
      coarseSmallestArea = std::min(coarseSmallestArea, area);
    }
  }
  EXPECT_GT(smallestAngle, 18.0f);
  // Away from the pockets the triangles are the grid's halves.
  EXPECT_NEAR(coarseSmallestArea, 0.5f * cell * cell, 0.01f * cell * cell);
  EXPECT_LT(TriangleCount(), 1500u);
}

TEST_F(BoardSurface, SharesEveryInnerEdgeSoNoCracksOrTJunctions) {
  std::map<Edge, int> uses;
  for (std::size_t t = 0; t < TriangleCount(); ++t) {
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t a = geometry.surface.indices[3 * t + static_cast<std::size_t>(k)];
      const std::uint32_t b = geometry.surface.indices[3 * t + static_cast<std::size_t>((k + 1) % 3)];
      ++uses[Edge{std::min(a, b), std::max(a, b)}];
    }
  }
  for (const auto& [edge, count] : uses) {
    ASSERT_LE(count, 2);
    if (count == 1) {
      // An open edge lies on the border of the surface or on a pocket's rim.
      const glm::vec3 a = geometry.surface.vertices[edge.a];
      const glm::vec3 b = geometry.surface.vertices[edge.b];
      const bool onBorder = (std::abs(a.x - b.x) < 1e-5f && std::abs(std::abs(a.x) - half) < 1e-5f) ||
                            (std::abs(a.z - b.z) < 1e-5f && std::abs(std::abs(a.z) - half) < 1e-5f);
      const bool onRim = std::abs(DistanceToRim(a)) < 1e-4f && std::abs(DistanceToRim(b)) < 1e-4f;
      EXPECT_TRUE(onBorder || onRim) << "open edge from (" << a.x << ", " << a.z << ") to (" << b.x << ", "
                                     << b.z << ")";
    }
  }
}

TEST_F(BoardSurface, CoversTheBoardOnceAndLeavesThePocketsOpen) {
  const float rimSegment = 2.0f * kPi * radius / static_cast<float>(dimensions.pocketSegments);
  for (float x = -half + 0.013f; x < half; x += 0.173f) {
    for (float z = -half + 0.011f; z < half; z += 0.171f) {
      const float rim = DistanceToRim({x, 0, z});
      if (rim > rimSegment) {
        EXPECT_EQ(Covering(x, z), 1) << "at (" << x << ", " << z << ")";
      } else if (rim < -0.01f) {
        EXPECT_EQ(Covering(x, z), 0) << "at (" << x << ", " << z << ")";
      }
    }
  }
  for (const BoardPocket& pocket : geometry.pockets) {
    EXPECT_EQ(Covering(pocket.centre.x, pocket.centre.z), 0);
  }
}

TEST_F(BoardSurface, APuckPressedIntoACornerLiesWhollyOverThePocket) {
  const float puck = 0.5f * dimensions.puckDiameter;
  for (const BoardPocket& pocket : geometry.pockets) {
    const glm::vec2 corner(std::copysign(half, pocket.centre.x), std::copysign(half, pocket.centre.z));
    const glm::vec2 wedged =
        corner - glm::vec2(std::copysign(puck, pocket.centre.x), std::copysign(puck, pocket.centre.z));
    const glm::vec2 centre(pocket.centre.x, pocket.centre.z);
    EXPECT_LE(glm::length(wedged - centre), radius - puck);
    EXPECT_LT(glm::length(corner - centre), radius);  // the hole takes in the corner
  }
}

TEST_F(BoardSurface, HeightsAreTheGamesAndThePlayerSitsOnMinusZ) {
  EXPECT_FLOAT_EQ(dimensions.RestHeight(), 2.696f);
  EXPECT_FLOAT_EQ(geometry.playerSpot.y, 2.696f);
  EXPECT_LT(geometry.playerSpot.z, 0.0f);
  EXPECT_FLOAT_EQ(geometry.opponentSpot.z, -geometry.playerSpot.z);
  // The striker's centre sits between the two baseline lines, the outer one 10.15 cm from the rail.
  EXPECT_NEAR(half + geometry.playerSpot.z, 1.015f + 0.159f, 1e-5f);
  EXPECT_LT(geometry.playerBaselineEnds[0].x, geometry.playerBaselineEnds[1].x);
  EXPECT_LT(geometry.opponentBaselineEnds[0].x, geometry.opponentBaselineEnds[1].x);
  EXPECT_EQ(geometry.playerBaselineEnds[0].z, geometry.playerSpot.z);
}

TEST_F(BoardSurface, RailsAndPocketBacksLineEverySideExactlyOnce) {
  // Along the -z side: the rail and the backs of the two pockets on that side meet end to end.
  std::vector<std::pair<float, float>> stretches;
  const auto addIfOnSide = [&](const BoardBox& box) {
    const float innerFace = box.centre.z + box.halfExtents.z;
    if (box.centre.z < 0 && std::abs(innerFace + half) < 1e-5f) {
      stretches.emplace_back(box.centre.x - box.halfExtents.x, box.centre.x + box.halfExtents.x);
      EXPECT_NEAR(box.centre.y - box.halfExtents.y, dimensions.surfaceTop - dimensions.railDepth, 1e-5f);
      EXPECT_NEAR(box.centre.y + box.halfExtents.y, dimensions.surfaceTop + dimensions.railHeight, 1e-5f);
    }
  };
  for (const BoardBox& rail : geometry.rails) {
    addIfOnSide(rail);
  }
  for (const BoardPocket& pocket : geometry.pockets) {
    for (const BoardBox& back : pocket.backs) {
      addIfOnSide(back);
    }
  }
  std::sort(stretches.begin(), stretches.end());
  ASSERT_EQ(stretches.size(), 3u);
  EXPECT_LE(stretches.front().first, -half);
  EXPECT_GE(stretches.back().second, half);
  for (std::size_t i = 1; i < stretches.size(); ++i) {
    EXPECT_NEAR(stretches[i].first, stretches[i - 1].second, 1e-5f);
  }
}

TEST_F(BoardSurface, PocketWallsLineTheHoleDownToTheSensorOnTheBottom) {
  const float bottomTop = geometry.bottom.centre.y + geometry.bottom.halfExtents.y;
  EXPECT_NEAR(bottomTop, dimensions.surfaceTop - dimensions.pocketDepth, 1e-5f);
  EXPECT_GT(geometry.bottom.centre.y - geometry.bottom.halfExtents.y, geometry.floor.centre.y);
  EXPECT_NEAR(geometry.floor.centre.y + geometry.floor.halfExtents.y, dimensions.floorTop, 1e-5f);
  for (const BoardPocket& pocket : geometry.pockets) {
    EXPECT_NEAR(pocket.sensor.centre.y + pocket.sensor.halfExtents.y, bottomTop, 1e-5f);
    EXPECT_GE(pocket.sensor.halfExtents.x, radius);
    EXPECT_GE(pocket.sensor.halfExtents.z, radius);
    ASSERT_FALSE(pocket.walls.empty());
    for (const BoardBox& wall : pocket.walls) {
      EXPECT_LT(wall.centre.y + wall.halfExtents.y, dimensions.surfaceTop);
      // Down through the bottom, so a piece pressed into it still meets the wall.
      EXPECT_NEAR(wall.centre.y - wall.halfExtents.y,
                  geometry.bottom.centre.y - geometry.bottom.halfExtents.y, 1e-5f);
      // Local z points away from the hole; the inner face touches the hole's circle.
      const glm::vec3 outward{std::sin(wall.yaw), 0, std::cos(wall.yaw)};
      const glm::vec3 inner = wall.centre - outward * wall.halfExtents.z;
      EXPECT_NEAR(glm::length(glm::vec2(inner.x - pocket.centre.x, inner.z - pocket.centre.z)), radius,
                  1e-4f);
    }
  }
}

TEST(BoardGeometryInput, FollowsItsDimensions) {
  BoardDimensions wide;
  wide.surfaceSize = 8.0f;
  wide.pocketDiameter = 0.5f;
  const BoardGeometryResult result = BuildBoardGeometry(wide);
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_NEAR(result.geometry.pockets[3].centre.x, 4.0f - wide.pocketInset, 1e-5f);
  EXPECT_NEAR(result.geometry.rails[1].centre.z - result.geometry.rails[1].halfExtents.z, 4.0f, 1e-5f);
}

struct BadInput {
  const char* field;
  void (*spoil)(BoardDimensions&);
};

TEST(BoardGeometryInput, RefusesUnsoundDimensionsNamingTheField) {
  const BadInput cases[] = {
      {"surfaceSize", [](BoardDimensions& d) { d.surfaceSize = -1.0f; }},
      {"railDepth", [](BoardDimensions& d) { d.railDepth = std::nanf(""); }},
      {"pocketDiameter", [](BoardDimensions& d) { d.pocketDiameter = 0.3f; }},
      {"pocketInset", [](BoardDimensions& d) { d.pocketInset = 0.2f; }},
      {"pocketInset", [](BoardDimensions& d) { d.pocketInset = 0.05f; }},
      {"pocketDepth", [](BoardDimensions& d) { d.pocketDepth = 0.05f; }},
      {"baselineLength", [](BoardDimensions& d) { d.baselineLength = 7.0f; }},
      {"surfaceCells", [](BoardDimensions& d) { d.surfaceCells = 1; }},
      {"pocketSegments", [](BoardDimensions& d) { d.pocketSegments = 4; }},
      {"floorTop", [](BoardDimensions& d) { d.floorTop = 2.5f; }},
      // A floor no larger than the table would put the room's walls through the table.
      {"floorHalfSize", [](BoardDimensions& d) { d.floorHalfSize = 4.0f; }},
  };
  for (const BadInput& c : cases) {
    BoardDimensions dimensions;
    c.spoil(dimensions);
    const BoardGeometryResult result = BuildBoardGeometry(dimensions);
    EXPECT_FALSE(result.Ok()) << c.field;
    EXPECT_NE(result.error.find(c.field), std::string::npos) << result.error;
    EXPECT_TRUE(result.geometry.surface.vertices.empty());
  }
}

}  // namespace
}  // namespace content
