// A piece standing on a level board clear of its open edges gets its four rim contacts straight
// from the board's plane; near the edges, tilted, or on a board that is not one level plane, the
// board's triangles make them one by one. Both ways must play the same, a piece pressed against a
// rail (reaching a hair past the board's border) must stand level, and a piece that friction
// stops on the board sleeps at once and wakes like any other when hit.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "../bench/table_calibration_scene.hpp"
#include "test_scene.hpp"

namespace {

using physics_test::GridBoard;
using physics_test::kHalfThickness;
using physics_test::kRestY;
using physics_test::kSurfaceY;
using namespace platform::physics;

struct SlideCase {
  float speed;   // units/s
  float spin;    // rad/s about the vertical
  float radius;  // the piece's
};

std::ostream& operator<<(std::ostream& out, const SlideCase& c) {
  return out << c.speed << " units/s, spin " << c.spin << ", radius " << c.radius;
}

struct Slide {
  glm::vec3 end{0.0f};
  float lowest = 100.0f;
  float highest = -100.0f;
  int stoppedAt = -1;  // step
};

// Slides a piece across a 16 x 16 grid board for 2 s. `raiseACorner` lifts the board's far corner
// by 0.0001, which makes the board no longer one level plane, so every contact comes from its
// triangles; the piece never goes near that corner.
Slide SlideAcross(const SlideCase& c, bool raiseACorner) {
  World world;
  TriangleMeshShape mesh = GridBoard(4.2f, 16, kSurfaceY);
  if (raiseACorner) {
    mesh.vertices.back().y += 1e-4f;
  }
  const BodyId board = world.CreateBody({.type = BodyType::kStatic});
  world.CreateCollider(board,
                       {.shape = std::move(mesh), .material = world.CreateMaterial({.friction = 0.5f})});
  const BodyId piece =
      world.CreateBody({.pose = {{-2.0f, kRestY, -1.0f}}, .mass = 0.6f, .angularDamping = 0.5f});
  world.CreateCollider(piece, {.shape = CylinderShape{c.radius, kHalfThickness},
                               .material = world.CreateMaterial({.friction = 0.2f, .restitution = 0.92f})});
  world.SetLinearVelocity(piece, glm::vec3(1.0f, 0, 0.4f) * c.speed);
  world.SetAngularVelocity(piece, {0, c.spin, 0});
  Slide slide;
  for (int step = 0; step < 100; ++step) {
    world.Step();
    const glm::vec3 p = world.GetPose(piece).position;
    slide.lowest = std::min(slide.lowest, p.y);
    slide.highest = std::max(slide.highest, p.y);
    if (slide.stoppedAt < 0 && glm::length(world.GetLinearVelocity(piece)) < 1e-5f) {
      slide.stoppedAt = step;
    }
  }
  slide.end = world.GetPose(piece).position;
  return slide;
}

class PieceOnALevelBoard : public ::testing::TestWithParam<SlideCase> {};

TEST_P(PieceOnALevelBoard, SlidesAsOnTheBoardsTriangles) {
  const Slide plane = SlideAcross(GetParam(), false);
  const Slide triangles = SlideAcross(GetParam(), true);
  ASSERT_GE(plane.stoppedAt, 0) << GetParam();
  EXPECT_NEAR(plane.end.x, triangles.end.x, 1e-3f) << GetParam();
  EXPECT_NEAR(plane.end.z, triangles.end.z, 1e-3f) << GetParam();
  EXPECT_NEAR(plane.stoppedAt, triangles.stoppedAt, 1) << GetParam();
  // Standing on the plane, neither sinking nor hopping.
  EXPECT_NEAR(plane.lowest, kRestY, 2e-4f) << GetParam();
  EXPECT_NEAR(plane.highest, kRestY, 2e-4f) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Grid, PieceOnALevelBoard,
                         ::testing::Values(SlideCase{1.0f, 0.0f, 0.16f}, SlideCase{4.0f, 0.0f, 0.16f},
                                           SlideCase{7.0f, 8.0f, 0.16f}, SlideCase{7.0f, -3.0f, 0.21f}));

// ---- Against a rail of the real table ---------------------------------------------------------

using namespace table_calibration;

struct RailCase {
  const char* name;
  glm::vec2 place;  // centre (x, z)
  glm::vec2 push;   // units/s
};

std::ostream& operator<<(std::ostream& out, const RailCase& c) {
  return out << c.name;
}

class PiecePressedAgainstARail : public ::testing::TestWithParam<RailCase> {};

// The board's border lies under the rails' faces, so a piece pushed against a rail reaches a hair
// past it: its rim point there has no board under it, and the other three hold it level.
TEST_P(PiecePressedAgainstARail, StandsLevelAndComesToRest) {
  const RailCase c = GetParam();
  World world;
  const Table table = BuildTable(world);
  const float rest = table.dimensions.RestHeight();
  const BodyId puck = AddPuck(world, table, {c.place.x, rest, c.place.y});
  world.SetLinearVelocity(puck, {c.push.x, 0, c.push.y});
  for (int step = 0; step < 100; ++step) {
    world.Step();
    const Pose pose = world.GetPose(puck);
    ASSERT_NEAR(pose.position.y, rest, 1e-3f) << c << ", step " << step;
    ASSERT_GT((pose.rotation * glm::vec3(0, 1, 0)).y, 0.9999f) << c << ", step " << step;
  }
  EXPECT_LT(glm::length(world.GetLinearVelocity(puck)), 1e-5f) << c;
  EXPECT_FALSE(world.IsAwake(puck)) << c;
}

INSTANTIATE_TEST_SUITE_P(RealTable, PiecePressedAgainstARail,
                         ::testing::Values(RailCase{"IntoTheNearRail", {0.5f, -3.3f}, {0.0f, -2.0f}},
                                           RailCase{"AlongTheFarRail", {-1.0f, 3.54f}, {1.5f, 0.3f}},
                                           RailCase{"IntoASideRailNearAPocket", {3.3f, -2.9f}, {1.0f, 0.0f}}),
                         [](const ::testing::TestParamInfo<RailCase>& param) {
                           return std::string(param.param.name);
                         });

// ---- Sleeping at once ---------------------------------------------------------------------------

// A puck that friction stops on the board is asleep by the next step (it used to wait the
// sleeping time, 0.5 s, with every contact worked out each sub-step). A striker sent at it then
// wakes it and it leaves as from a head-on hit: at (1 + 0.846) x 1.5 / 2.1 = 1.32 times the
// striker's speed.
TEST(PieceStoppedOnTheBoard, SleepsAtOnceAndWakesWhenHit) {
  World world;
  const Table table = BuildTable(world);
  const float rest = table.dimensions.RestHeight();
  const BodyId puck = AddPuck(world, table, {0.0f, rest, 0.5f});
  world.SetLinearVelocity(puck, {0, 0, 2.0f});
  int stopped = -1;
  for (int step = 0; step < 50 && stopped < 0; ++step) {
    world.Step();
    if (glm::length(world.GetLinearVelocity(puck)) == 0.0f) {
      stopped = step;
    }
  }
  ASSERT_GE(stopped, 0);
  world.Step();
  EXPECT_FALSE(world.IsAwake(puck));

  const glm::vec3 at = world.GetPose(puck).position;
  const BodyId striker = AddStriker(world, table, at - glm::vec3(0, 0, 1.0f));
  constexpr float kStrikerSpeed = 10.0f;
  // Fast enough that the board's friction takes little off before the hit (0.1 x 98.1 x 0.63 s).
  world.SetLinearVelocity(striker, {0, 0, kStrikerSpeed});
  float fastest = 0.0f;
  for (int step = 0; step < 10; ++step) {
    world.Step();
    fastest = std::max(fastest, glm::length(world.GetLinearVelocity(puck)));
  }
  EXPECT_TRUE(world.IsAwake(puck));
  // The striker arrives at sqrt(10^2 - 2 x 9.81 x 0.63) = 9.35 units/s.
  const float arrival = std::sqrt(kStrikerSpeed * kStrikerSpeed - 2.0f * 9.81f * (1.0f - 0.16f - 0.21f));
  EXPECT_NEAR(fastest / arrival, 1.32f, 0.03f);
}

}  // namespace
