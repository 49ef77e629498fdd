// The test for rest that the shot's wait and the floor's return pass share.

#include "match/at_rest.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct RestCase {
  const char* name;
  glm::vec3 velocity;
  bool atRest;
};

void PrintTo(const RestCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class AtRest : public ::testing::TestWithParam<RestCase> {};

TEST_P(AtRest, ComparesTheWholeLinearVelocityWithTheRestSpeed) {
  const RestCase& c = GetParam();
  EXPECT_EQ(match::AtRest(c.velocity), c.atRest);
}

INSTANTIATE_TEST_SUITE_P(
    Velocities, AtRest,
    ::testing::Values(RestCase{"Still", {0.0f, 0.0f, 0.0f}, true},
                      RestCase{"JustBelowAlongX", {0.99e-5f, 0.0f, 0.0f}, true},
                      RestCase{"JustAboveAlongX", {1.01e-5f, 0.0f, 0.0f}, false},
                      RestCase{"JustAboveBackwardAlongZ", {0.0f, 0.0f, -1.01e-5f}, false},
                      // A puck settling onto the surface still moves.
                      RestCase{"JustAboveDownward", {0.0f, -1.01e-5f, 0.0f}, false},
                      // Every part is below the rest speed, the velocity is not.
                      RestCase{"EachPartBelowTheWholeAbove", {0.6e-5f, 0.6e-5f, 0.6e-5f}, false},
                      RestCase{"DiagonalBelow", {0.5e-5f, 0.0f, 0.5e-5f}, true},
                      // A body whose physics broke down never counts as at rest, so the forced
                      // stop ends the wait.
                      RestCase{"NotANumber", {kNaN, 0.0f, 0.0f}, false},
                      RestCase{"Infinite", {0.0f, kInf, 0.0f}, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(RestSpeed, TheSquaredThresholdIsTheRestSpeedSquared) {
  EXPECT_NEAR(match::kRestSpeedSquared, match::kRestSpeed * match::kRestSpeed, 1e-16f);
}

}  // namespace
