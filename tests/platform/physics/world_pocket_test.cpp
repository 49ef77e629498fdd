// The pockets of the real table: a puck sent at any of the four pockets at the speeds the table's
// calibration uses falls in and lands on the pocket's sensor once; a piece thrown about inside a
// hole at up to 250 units/s never leaves it through the wall or the bottom.
//
// The walls and the sensor plates are thick on purpose: a tilted puck that lands hard sinks a
// hair into the bottom, and Bullet's general method pushes a shape out of a thin box through
// whichever face is nearest, which for a 0.02-thick plate or a 0.05-thick wall was the far one:
// about one puck in fifty sent at a pocket dropped through the bottom or left through the wall.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "../bench/table_calibration_scene.hpp"

namespace {

using namespace table_calibration;

constexpr int kStepsPerSecond = 50;
constexpr float kGravity = 98.1f;

// ---- Entry -----------------------------------------------------------------------------------

struct EntryCase {
  int pocket;         // in the geometry's order: (-x, -z), (+x, -z), (-x, +z), (+x, +z)
  float offDiagonal;  // degrees, turning the heading toward the pocket's z-facing rail
  float speed;        // at the pocket's mouth, units/s
};

std::ostream& operator<<(std::ostream& out, const EntryCase& c) {
  return out << "pocket " << c.pocket << ", " << c.offDiagonal << " degrees off the diagonal, " << c.speed
             << " units/s";
}

struct Outcome {
  int sensorTouches = 0;
  glm::vec3 end{0.0f};
  bool leftTheHole = false;  // below the surface outside the hole's outline at some step
};

// Sends a free puck at the pocket from 1.5 units away, with the start speed the board's friction
// (0.1) brings down to `speed` at the mouth, and follows it for 3 s.
Outcome SendAtPocket(const EntryCase& c) {
  World world;
  const Table table = BuildTable(world);
  const content::BoardPocket& pocket = table.geometry.pockets[static_cast<std::size_t>(c.pocket)];
  const float sx = pocket.centre.x > 0 ? 1.0f : -1.0f;
  const float sz = pocket.centre.z > 0 ? 1.0f : -1.0f;
  const float radians = (45.0f + c.offDiagonal) * kDegrees;
  const glm::vec3 heading{sx * std::sin(radians), 0, sz * std::cos(radians)};
  const float rest = table.dimensions.RestHeight();
  const BodyId puck =
      AddPuck(world, table, glm::vec3(pocket.centre.x, rest, pocket.centre.z) - heading * 1.5f);
  world.Step();
  const float mouth = 1.5f - 0.5f * table.dimensions.pocketDiameter;
  const float friction = kBoardSmoothness * kPieceMaterial.friction;
  world.SetLinearVelocity(puck, heading * std::sqrt(c.speed * c.speed + 2.0f * friction * kGravity * mouth));
  const float radius = 0.5f * table.dimensions.pocketDiameter;
  Outcome outcome;
  for (int step = 0; step < 3 * kStepsPerSecond; ++step) {
    world.Step();
    for (const ContactEvent& event : world.ContactEvents()) {
      const ColliderId sensor = table.sensors[static_cast<std::size_t>(c.pocket)];
      outcome.sensorTouches += event.self.collider == sensor || event.other.collider == sensor ? 1 : 0;
    }
    const glm::vec3 p = world.GetPose(puck).position;
    const float fromCentre = glm::length(glm::vec2(p.x - pocket.centre.x, p.z - pocket.centre.z));
    outcome.leftTheHole =
        outcome.leftTheHole || (p.y < table.dimensions.surfaceTop - 0.05f && fromCentre > radius);
  }
  outcome.end = world.GetPose(puck).position;
  return outcome;
}

class PuckSentAtAPocket : public ::testing::TestWithParam<EntryCase> {};

TEST_P(PuckSentAtAPocket, FallsInAndTouchesTheSensorOnce) {
  const Outcome outcome = SendAtPocket(GetParam());
  EXPECT_EQ(outcome.sensorTouches, 1);
  EXPECT_FALSE(outcome.leftTheHole);
  // Down in the hole: lying on the bottom 0.4 under the surface, leaning on the wall or standing
  // on its edge.
  EXPECT_LT(outcome.end.y, 2.661f - 0.2f);
  EXPECT_GT(outcome.end.y, 2.661f - 0.4f);
}

std::vector<EntryCase> EntryCases() {
  std::vector<EntryCase> cases;
  for (int pocket = 0; pocket < 4; ++pocket) {
    for (float offDiagonal : {0.0f, 25.0f, -25.0f}) {
      for (float speed : {2.0f, 5.0f, 10.0f, 30.0f, 60.0f, 90.0f, 125.0f}) {
        cases.push_back({pocket, offDiagonal, speed});
      }
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(RealTable, PuckSentAtAPocket, ::testing::ValuesIn(EntryCases()));

// A puck that reaches the mouth at 0.5 units/s stops on the lip: its weight is still over the
// board's side of the hole's chord.
TEST(PuckSentAtAPocket, AtWalkingPaceStopsOnTheLip) {
  for (int pocket = 0; pocket < 4; ++pocket) {
    const Outcome outcome = SendAtPocket({pocket, 0.0f, 0.5f});
    EXPECT_EQ(outcome.sensorTouches, 0) << "pocket " << pocket;
    EXPECT_NEAR(outcome.end.y, 2.696f, 0.002f) << "pocket " << pocket;
  }
}

// Across the whole mouth, from along one rail to along the other and from a crawl to a hard
// break's fastest puck, nothing that drops in leaves the hole under the board.
TEST(PuckSentAtAPocket, NeverLeavesTheHoleUnderTheBoard) {
  for (float offDiagonal = -44.0f; offDiagonal <= 44.0f; offDiagonal += 8.0f) {
    for (float speed : {5.0f, 20.0f, 45.0f, 90.0f, 160.0f}) {
      const EntryCase c{3, offDiagonal, speed};
      EXPECT_FALSE(SendAtPocket(c).leftTheHole) << c;
    }
  }
}

// ---- The walls and the bottom ----------------------------------------------------------------

struct ThrowCase {
  float diameter;
  float mass;
  float speed;  // horizontal, units/s
  float tilt;   // degrees about the horizontal axis across the throw
};

std::ostream& operator<<(std::ostream& out, const ThrowCase& c) {
  return out << "diameter " << c.diameter << ", " << c.speed << " units/s, tilted " << c.tilt;
}

class PieceThrownInsideAHole : public ::testing::TestWithParam<ThrowCase> {};

// A piece just inside the (+x, +z) hole, where one driven in meets the walls, is thrown at the
// wall in each of 16 directions. For 2 s, while it is near the pocket it stays inside the hole's
// outline when under the board, and it never gets through the bottom. (A tilted piece may be
// thrown up out of the hole, over the walls, and land elsewhere, even off the table.)
TEST_P(PieceThrownInsideAHole, StaysInTheHole) {
  const ThrowCase c = GetParam();
  for (int direction = 0; direction < 16; ++direction) {
    World world;
    const Table table = BuildTable(world);
    const content::BoardPocket& pocket = table.geometry.pockets[3];
    const float bottom = table.dimensions.surfaceTop - table.dimensions.pocketDepth;
    const float underside = table.geometry.bottom.centre.y - table.geometry.bottom.halfExtents.y;
    const float angle = (22.5f * static_cast<float>(direction) + 5.0f) * kDegrees;
    const glm::vec3 heading{std::cos(angle), 0, std::sin(angle)};
    const glm::vec3 across = glm::cross(heading, glm::vec3(0, 1, 0));
    const glm::vec3 start{pocket.centre.x, table.dimensions.surfaceTop - 0.1f, pocket.centre.z};
    const BodyId piece = AddPiece(world, table, start, c.diameter, c.mass);
    world.SetPose(piece, {start, glm::angleAxis(c.tilt * kDegrees, across)});
    world.SetLinearVelocity(piece, heading * c.speed + glm::vec3(0, -2.0f, 0));
    const float outline = 0.5f * table.dimensions.pocketDiameter;
    for (int step = 0; step < 2 * kStepsPerSecond; ++step) {
      world.Step();
      const glm::vec3 p = world.GetPose(piece).position;
      const float fromCentre = glm::length(glm::vec2(p.x - pocket.centre.x, p.z - pocket.centre.z));
      const bool underTheBoard =
          p.y < table.dimensions.surfaceTop - 0.01f && p.y > bottom - 0.1f && fromCentre < 1.0f;
      if (underTheBoard) {
        ASSERT_LT(fromCentre, outline)
            << c << ", direction " << direction << ", step " << step << ", y " << p.y;
      }
      if (fromCentre < 1.0f) {
        ASSERT_GT(p.y, underside) << c << ", direction " << direction << ", step " << step;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RealTable, PieceThrownInsideAHole,
                         ::testing::Values(ThrowCase{0.32f, kPuckMass, 60.0f, 0.0f},
                                           ThrowCase{0.32f, kPuckMass, 250.0f, 0.0f},
                                           ThrowCase{0.32f, kPuckMass, 250.0f, 30.0f},
                                           ThrowCase{0.32f, kPuckMass, 250.0f, 80.0f},
                                           ThrowCase{0.42f, kStrikerMass, 250.0f, 10.0f}));

}  // namespace
