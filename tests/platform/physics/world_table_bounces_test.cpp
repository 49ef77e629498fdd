// The real table's bounces as the computer opponent's shot lines take them: a puck leaves a rail as
// the mirror image of its way in stretched 1.7 along the rail (the rebound line), and a cut puck
// leaves close to the line of centres (every direct and combination line). Changing the rails' or
// the pieces' materials breaks these before it quietly breaks the opponent's aim.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "../bench/table_calibration_scene.hpp"

namespace {

using namespace table_calibration;

struct BankCase {
  float incidence;  // degrees from the rail's normal
  float speed;      // units/s
};

std::ostream& operator<<(std::ostream& out, const BankCase& c) {
  return out << c.incidence << " degrees at " << c.speed << " units/s";
}

class RailBank : public ::testing::TestWithParam<BankCase> {};

TEST_P(RailBank, APuckLeavesTheRailAsTheReboundLineDrawsIt) {
  const BankCase& c = GetParam();
  World world;
  const Table table = BuildTable(world);
  const float half = 0.5f * table.dimensions.surfaceSize;
  const BodyId puck = AddPuck(world, table, {0.0f, table.dimensions.RestHeight(), half - 0.6f});
  world.Step();
  const glm::vec3 in{std::sin(c.incidence * kDegrees), 0.0f, std::cos(c.incidence * kDegrees)};
  world.SetLinearVelocity(puck, c.speed * in);
  glm::vec3 out{0.0f};
  for (int i = 0; i < 100; ++i) {
    world.Step();
    const glm::vec3 velocity = world.GetLinearVelocity(puck);
    if (velocity.z < 0.0f) {
      out = velocity;
      break;
    }
  }
  ASSERT_LT(out.z, 0.0f) << "the puck never came back off the far rail";
  const float drawn = std::atan(1.7f * std::tan(c.incidence * kDegrees)) / kDegrees;
  const float left = std::atan2(out.x, -out.z) / kDegrees;
  EXPECT_NEAR(left, drawn, 2.5f);
}

INSTANTIATE_TEST_SUITE_P(Table, RailBank,
                         ::testing::Values(BankCase{20.0f, 10.0f}, BankCase{35.0f, 10.0f},
                                           BankCase{50.0f, 10.0f}, BankCase{20.0f, 40.0f},
                                           BankCase{50.0f, 40.0f}));

TEST(PieceCut, ACutPuckLeavesWithinThreeQuartersOfADegreeOfTheLineOfCentres) {
  for (const float cut : {10.0f, 30.0f, 50.0f}) {
    World world;
    const Table table = BuildTable(world);
    const float rest = table.dimensions.RestHeight();
    const float reach = 0.5f * (table.dimensions.strikerDiameter + table.dimensions.puckDiameter);
    const float offset = reach * std::sin(cut * kDegrees);
    const BodyId striker = AddStriker(world, table, {offset, rest, 0.8f}, Constraints::kUpright);
    const BodyId puck = AddPuck(world, table, {0.0f, rest, 0.0f}, Constraints::kUpright);
    const float thrown = CutThrowDegrees(world, striker, puck, 20.0f, offset, reach);
    EXPECT_LT(thrown, 0.75f) << cut << " degrees";
  }
}

}  // namespace
