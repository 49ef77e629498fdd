// Pieces left on a pocket's lip of the real table, reaching over the hole and pressed against the
// deadened back behind it. There the board's rim, the back and the pocket walls hold a piece up
// together, and the solver's corrections of those contacts kept it rocking for ever at 0.01 to
// 0.3 units/s, above the sleeping thresholds: a match waited on it without end. Each case starts
// the piece with a small push into the corner, as a stroke leaves it, and asks that it reads at
// rest (or has fallen in) within 3 s and stays so.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <ostream>
#include <string>

#include "../bench/table_calibration_scene.hpp"

namespace {

using namespace table_calibration;

constexpr float kStrikerRadius = 0.21f;
constexpr float kPuckRadius = 0.16f;

struct LipCase {
  const char* name;
  float radius;
  float mass;
  int pocket;  // in the geometry's order: (-x, -z), (+x, -z), (-x, +z), (+x, +z)
  /// From the pocket's centre toward the board (units), along the rail the piece is pressed
  /// against and across it.
  float along;
  float across;
};

std::ostream& operator<<(std::ostream& out, const LipCase& c) {
  return out << c.name;
}

class PieceOnAPocketLip : public ::testing::TestWithParam<LipCase> {};

TEST_P(PieceOnAPocketLip, ComesToRestOrFallsIn) {
  const LipCase c = GetParam();
  World world;
  const Table table = BuildTable(world);
  const glm::vec3 centre = table.geometry.pockets[static_cast<std::size_t>(c.pocket)].centre;
  // Toward the corner along each axis.
  const glm::vec3 out(centre.x > 0 ? 1.0f : -1.0f, 0, centre.z > 0 ? 1.0f : -1.0f);
  const glm::vec3 place(centre.x - out.x * c.across, table.dimensions.RestHeight(),
                        centre.z - out.z * c.along);
  const BodyId piece = AddPiece(world, table, place, 2.0f * c.radius, c.mass);
  // Pressed into the back at 0.3 units/s and toward the corner at 0.1.
  world.SetLinearVelocity(piece, glm::vec3(0.3f * out.x, 0, 0.1f * out.z));

  const auto settled = [&] {
    const bool fallenIn = world.GetPose(piece).position.y < table.dimensions.surfaceTop - 0.1f;
    return fallenIn || (glm::length(world.GetLinearVelocity(piece)) < 1e-5f &&
                        glm::length(world.GetAngularVelocity(piece)) < 1e-3f);
  };
  // A piece may read still for a moment as it rocks; at rest means still from then on. The last
  // step it moved must lie in the first 3 s of 5.
  int lastMoving = -1;
  float lastSpeed = 0;
  for (int step = 0; step < 250; ++step) {
    world.Step();
    if (!settled()) {
      lastMoving = step;
      lastSpeed = glm::length(world.GetLinearVelocity(piece));
    }
  }
  EXPECT_LT(lastMoving, 150) << "still moving at " << lastSpeed << " units/s after " << lastMoving
                             << " steps";
}

// The first is where a built-in player's stroke left the striker in a whole board's play: against
// the +x back of the +x, +z pocket. The others are further places, each of which rocked for ever.
INSTANTIATE_TEST_SUITE_P(
    RealTable, PieceOnAPocketLip,
    ::testing::Values(LipCase{"StrikerAsLeftByAStroke", kStrikerRadius, kStrikerMass, 3, 0.1027f, 0.0705f},
                      LipCase{"StrikerOffTheBack", kStrikerRadius, kStrikerMass, 3, 0.10f, 0.10f},
                      LipCase{"StrikerAtAnotherPocket", kStrikerRadius, kStrikerMass, 2, 0.08f, 0.12f},
                      LipCase{"StrikerReachingOverTheRim", kStrikerRadius, kStrikerMass, 1, 0.24f, 0.16f},
                      LipCase{"PuckAgainstTheBack", kPuckRadius, kPuckMass, 3, 0.18f, 0.02f},
                      LipCase{"PuckOffTheBack", kPuckRadius, kPuckMass, 2, 0.14f, 0.10f},
                      LipCase{"PuckReachingOverTheRim", kPuckRadius, kPuckMass, 0, 0.20f, 0.14f}),
    [](const ::testing::TestParamInfo<LipCase>& param) { return std::string(param.param.name); });

// A striker that a hard stroke left standing tilted in a pocket's hole, held by the rim and the
// walls and spinning there (the pose and turn rate it had in a match, 16 s after the stroke). Its
// centre stays put while it turns through every orientation, so no watch of its pose holds it; it
// spun at 2.5 rad/s without end and the match waited on it for ever.
TEST(PieceInAPocketHole, StrikerSpinningInPlaceComesToRest) {
  World world;
  const Table table = BuildTable(world);
  const BodyId striker =
      AddPiece(world, table, {3.52f, 2.7295f, 3.5182f}, 2.0f * kStrikerRadius, kStrikerMass);
  world.SetPose(striker,
                {{3.52f, 2.7295f, 3.5182f}, glm::normalize(glm::quat(0.8289f, -0.3350f, -0.1011f, 0.4364f))});
  world.SetAngularVelocity(striker, {1.6365f, -0.9852f, 1.6070f});
  const auto still = [&] {
    return glm::length(world.GetLinearVelocity(striker)) < 1e-5f &&
           glm::length(world.GetAngularVelocity(striker)) < 1e-3f;
  };
  // At rest within 5 s (250 steps) and from then on for a further 2 s.
  int lastMoving = -1;
  for (int step = 0; step < 350; ++step) {
    world.Step();
    if (!still())
      lastMoving = step;
  }
  EXPECT_LT(lastMoving, 250) << "still turning at " << glm::length(world.GetAngularVelocity(striker))
                             << " rad/s";
  // Settled where it was, not thrown out of the hole.
  EXPECT_LT(glm::distance(world.GetPose(striker).position, glm::vec3(3.52f, 2.7295f, 3.5182f)), 0.05f);
}

}  // namespace
