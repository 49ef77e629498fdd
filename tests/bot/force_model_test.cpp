// The opponent's force model: curves, rounding, the distance and cut factors at their break points,
// the accuracy draw, and the strength of each kind of shot on hand-made records.

#include "bot/force_model.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/random.hpp"

namespace {

using bot::SweepData2;
using enum bot::ShotKind;
using bot::SweepData3;

// ---- Curves and rounding --------------------------------------------------------------------

TEST(Curves, AZeroDistanceStillGivesAPositiveBaseStrength) {
  EXPECT_FLOAT_EQ(bot::CurveP(0.0f), 353.8427f);
  EXPECT_FLOAT_EQ(bot::CurveQ(0.0f), 87.42067f);
  EXPECT_FLOAT_EQ(bot::CurveP(2.0f), (353.8427f + 305.3547f * 2.0f) + (-17.33918f * 2.0f) * 2.0f);
  EXPECT_FLOAT_EQ(bot::CurveQ(3.0f), (87.42067f + 156.3309f * 3.0f) + (-11.01593f * 3.0f) * 3.0f);
}

struct RoundCase {
  double x;
  double rounded;
};

class RoundTo50 : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundTo50, RoundsHalvesUpToTheNextMultiple) {
  EXPECT_DOUBLE_EQ(bot::RoundTo50(GetParam().x), GetParam().rounded);
}

INSTANTIATE_TEST_SUITE_P(Values, RoundTo50,
                         ::testing::Values(RoundCase{1224.9, 1200.0}, RoundCase{1225.0, 1250.0},
                                           RoundCase{1250.0, 1250.0}, RoundCase{24.9, 0.0},
                                           RoundCase{25.0, 50.0}, RoundCase{0.0, 0.0},
                                           RoundCase{1342.79, 1350.0}, RoundCase{-30.0, 0.0}));

// ---- Factors --------------------------------------------------------------------------------

struct FactorCase {
  float alpha;  // unused by the distance factor
  float rho;
  float expected;
};

class DistanceFactor : public ::testing::TestWithParam<FactorCase> {};

TEST_P(DistanceFactor, AtItsBreakPoints) {
  EXPECT_NEAR(bot::DistanceFactor(GetParam().rho), GetParam().expected, 1e-6f) << "rho " << GetParam().rho;
}

INSTANTIATE_TEST_SUITE_P(Values, DistanceFactor,
                         ::testing::Values(FactorCase{0, 1.0f, 1.0f}, FactorCase{0, 2.7f, 1.0f},
                                           FactorCase{0, 3.24f, 1.2f}, FactorCase{0, 10.0f, 1.25f},
                                           FactorCase{0, 44.9f, 1.25f}, FactorCase{0, 45.0f, 1.3f},
                                           FactorCase{0, 50.0f, 1.3f}));

class CutFactor : public ::testing::TestWithParam<FactorCase> {};

TEST_P(CutFactor, AtItsBreakPoints) {
  const FactorCase& c = GetParam();
  EXPECT_NEAR(bot::CutFactor(c.alpha, c.rho), c.expected, 1e-5f) << "alpha " << c.alpha << " rho " << c.rho;
}

INSTANTIATE_TEST_SUITE_P(
    Values, CutFactor,
    ::testing::Values(
        FactorCase{19.9f, 100.0f, 1.0f}, FactorCase{30.0f, 1.0f, 1.0f + 30.0f / 170.0f},
        FactorCase{30.0f, 25.0f, 1.0f + 30.0f / 50.0f}, FactorCase{30.0f, 1.5f, 1.0f + 30.0f / 105.5f},
        FactorCase{60.0f, 1.2f, 1.0f + 60.0f / 90.0f}, FactorCase{60.0f, 10.0f, 1.0f + 60.0f / 60.0f},
        FactorCase{60.0f, 29.0f, 1.0f + 60.0f / 3.0f},
        // From ρ = 30, where 90 − 3ρ reaches 0, the thin-cut band holds ρ at 20.
        FactorCase{60.0f, 30.0f, 1.0f + 60.0f / 30.0f}, FactorCase{75.0f, 31.0f, 1.0f + 75.0f / 30.0f},
        FactorCase{60.0f, 1000.0f, 1.0f + 60.0f / 30.0f},
        FactorCase{60.0f, std::numeric_limits<float>::infinity(), 1.0f + 60.0f / 30.0f}));

TEST(CutFactor, StaysPositiveAndBoundedForEveryRatio) {
  for (float alpha = 60.0f; alpha <= 180.0f; alpha += 5.0f) {
    for (float rho = 30.0f; rho < 5000.0f; rho *= 1.3f) {
      const float v = bot::CutFactor(alpha, rho);
      EXPECT_GT(v, 1.0f);
      EXPECT_LE(v, 1.0f + 180.0f / 30.0f);
    }
  }
}

// ---- Angles ---------------------------------------------------------------------------------

TEST(Angles, ZeroVectorsHaveNoAngleAndOthersLieBetween0And180) {
  EXPECT_EQ(bot::Angle2D({0.0f, 0.0f}, {1.0f, 0.0f}), 0.0f);
  EXPECT_EQ(bot::Angle3D({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}), 0.0f);
  EXPECT_NEAR(bot::Angle2D({1.0f, 0.0f}, {0.0f, 3.0f}), 90.0f, 1e-4f);
  EXPECT_NEAR(bot::Angle2D({1.0f, 0.0f}, {-2.0f, 0.0f}), 180.0f, 1e-4f);
  EXPECT_NEAR(bot::Angle3D({1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f}), 54.73561f, 1e-3f);
  EXPECT_FLOAT_EQ(bot::Fold(120.0f), 60.0f);
  EXPECT_FLOAT_EQ(bot::Fold(90.0f), 90.0f);
}

// ---- The accuracy draw ------------------------------------------------------------------------

struct DrawCase {
  const char* name;
  float forceAccuracy;
  bool missedBefore;
  double errorShare;  // expected share of draws with an error
};

void PrintTo(const DrawCase& c, std::ostream* os) {
  *os << c.name;
}

class AccuracyDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(AccuracyDraw, ErrsAsOftenAsTheThresholdLetsIt) {
  const DrawCase& c = GetParam();
  platform::Random random(3);
  constexpr int kDraws = 20000;
  int errors = 0;
  int stronger = 0;
  for (int i = 0; i < kDraws; ++i) {
    const float z = bot::AccuracyDraw(random, c.forceAccuracy, c.missedBefore, bot::kDirectShotError);
    if (z == 1.0f)
      continue;
    ++errors;
    if (z >= 2.0f) {
      ++stronger;
      EXPECT_LE(z, 3.0f);
    } else {
      EXPECT_GE(z, 0.8f);
      EXPECT_LE(z, 0.9f);
    }
  }
  EXPECT_NEAR(static_cast<double>(errors) / kDraws, c.errorShare, 0.015);
  if (errors > 1000) {
    EXPECT_NEAR(static_cast<double>(stronger) / errors, 0.2, 0.03);
  }
}

INSTANTIATE_TEST_SUITE_P(Thresholds, AccuracyDraw,
                         ::testing::Values(DrawCase{"Accuracy100NeverErrs", 100.0f, false, 0.0},
                                           DrawCase{"Accuracy50AfterAMissNeverErrs", 50.0f, true, 0.0},
                                           // r from 51 to 99 beats 50: 49 of 100.
                                           DrawCase{"Accuracy50", 50.0f, false, 0.49},
                                           DrawCase{"Accuracy0", 0.0f, false, 0.99}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(AccuracyDraw, ChainShotsErrByFiveToFifteenPercent) {
  platform::Random random(5);
  for (int i = 0; i < 5000; ++i) {
    const float z = bot::AccuracyDraw(random, 0.0f, false, bot::kChainShotError);
    if (z == 1.0f || z >= 2.0f)
      continue;
    EXPECT_GE(z, 0.85f);
    EXPECT_LE(z, 0.95f);
  }
}

// ---- Strengths of the four kinds of shot -------------------------------------------------------

/// A horizontal unit direction at `degrees` from +x toward +z.
glm::vec3 Direction(float degrees) {
  const float r = glm::radians(degrees);
  return {std::cos(r), 0.0f, std::sin(r)};
}

/// A contact on a puck struck along `to` whose push turns `cut` degrees away from `to`: the
/// normal points back toward the striker, so −N is the push.
bot::RayHit Contact(glm::vec3 to, float cut, float distance) {
  bot::RayHit hit;
  const glm::vec3 push = Direction(glm::degrees(std::atan2(to.z, to.x)) + cut);
  hit.normal = -push;
  hit.distance = distance;
  return hit;
}

bot::RayHit Travel(float distance, glm::vec3 normal = {0.0f, 0.0f, 1.0f}) {
  bot::RayHit hit;
  hit.distance = distance;
  hit.normal = normal;
  return hit;
}

const bot::PushInputs kTable{1.5f, 0.6f, 1.0f};

TEST(DirectShot, SumsTheRoundedLegsAndScalesThem) {
  const glm::vec3 to = Direction(-90.0f);
  const SweepData2 straight({0, 0, 0}, to, Contact(to, 0.0f, 2.0f), Travel(3.0f), {}, {}, kDirect);
  // 1.5 × P(2) = 1342.8 → 1350; 0.6 × P(3) = 668.3 → 650; ρ = 1.5: L = 1, no cut: V = 1.
  EXPECT_FLOAT_EQ(bot::DirectShotStrength(straight, kTable, 1.0f), 2000.0f);
  // Smoothness 0.6 gives S = 1.1; a failed draw's Z multiplies the whole strength.
  EXPECT_FLOAT_EQ(bot::DirectShotStrength(straight, {1.5f, 0.6f, 1.1f}, 0.85f), 0.85f * 1.1f * 2000.0f);
  // A 30-degree cut with ρ = 1.5: V = 1 + 30 ÷ (110 − 4.5).
  const SweepData2 cut({0, 0, 0}, to, Contact(to, 30.0f, 2.0f), Travel(3.0f), {}, {}, kDirect);
  EXPECT_NEAR(bot::DirectShotStrength(cut, kTable, 1.0f), (1.0f + 30.0f / 105.5f) * 2000.0f, 0.05f);
  // A long carry after a short approach: ρ = 12, L = 1.25.
  const SweepData2 longCarry({0, 0, 0}, to, Contact(to, 0.0f, 0.25f), Travel(3.0f), {}, {}, kDirect);
  const double legs = bot::RoundTo50(1.5 * bot::CurveP(0.25f)) + 650.0;
  EXPECT_NEAR(bot::DirectShotStrength(longCarry, kTable, 1.0f), 1.25 * legs, 0.05);
}

TEST(CombinationShot, AddsBothLegsWithTheirOwnFactors) {
  const glm::vec3 to = Direction(-90.0f);
  // Striker to the first puck 2, first to second puck 0.5, second to the pocket 3; full hits.
  const bot::RayHit first = Contact(to, 0.0f, 2.0f);
  const SweepData2 shot({0, 0, 0}, to, first, Travel(0.5f, first.normal), Travel(3.0f), {}, kCombination);
  const double fs = bot::RoundTo50(1.5 * bot::CurveP(2.0f));
  const double fab = bot::RoundTo50(0.6 * bot::CurveP(0.5f));
  const double fbp = bot::RoundTo50(0.6 * bot::CurveP(3.0f));
  // ρ1 = 0.25: L1 = 1; ρ2 = 6: L2 = 6 ÷ 2.7 = 2.22, held at 1.25.
  EXPECT_NEAR(bot::CombinationShotStrength(shot, kTable, 1.0f), (fs + fab) + 1.25 * (fab + fbp), 0.05);
}

TEST(ReboundShot, AModerateCutWithAShortCarryGetsNoCutFactor) {
  // β = 30, ρ = 0.5 (L1 = 1): 30 ÷ 28 ÷ 1.2 is below 1, so V = 1.
  const glm::vec3 to = Direction(-90.0f);
  const SweepData2 shot({0, 0, 0}, to, Contact(to, 30.0f, 2.0f), Travel(1.0f), Travel(2.0f), {}, kRebound);
  const float expected = bot::CurveQ(2.0f) * 2.0f + (bot::CurveP(2.0f) + bot::CurveQ(1.0f));
  EXPECT_NEAR(bot::ReboundShotStrength(shot, kTable, 1.0f), expected, 0.01f);
  // A longer carry (ρ = 4: L1 = 4 ÷ 3.5) makes the same cut count: V = L1 × 30 ÷ 28.
  const SweepData2 carried({0, 0, 0}, to, Contact(to, 30.0f, 0.5f), Travel(2.0f), Travel(2.0f), {}, kRebound);
  const float l1 = 4.0f / 3.5f;
  const float v = l1 * 30.0f / 28.0f;
  EXPECT_NEAR(bot::ReboundShotStrength(carried, kTable, 1.0f),
              bot::CurveQ(2.0f) * 1.0f + (bot::CurveP(0.5f) + bot::CurveQ(2.0f)) * l1 * v, 0.05f);
}

TEST(PocketAimedShot, AThinCutOnALongCarryIsHeldAt1Point4) {
  // β = 70, ρ = 20: L = min(1 + 0.4 × 19 ÷ 3, 2.45) = 2.45 > 1.7, and min(2.45 × 70 ÷ 30 ÷ 1.2, 2)
  // = 2 > 1.4, so V = 1.4.
  const glm::vec3 to = Direction(-90.0f);
  const SweepData3 shot({0, 0, 0}, to, Contact(to, 70.0f, 0.2f), {}, 4.0f, {0, 0, 0});
  EXPECT_NEAR(bot::PocketAimedStrength(shot, 1.0f, 1000.0f, 300.0f), 300.0f + 1000.0f * 2.45f * 1.4f, 0.01f);
}

TEST(PocketAimedShot, TheLastResortAddsItsTwoBasesUnscaled) {
  // No contact and no pocket: the ratio is undefined, L = V = 1.
  const SweepData3 lastResort({0, 2.696f, 2.685f}, {1, 1, 1}, {}, {}, 0.0f, {0, 0, 0});
  EXPECT_FLOAT_EQ(bot::PocketAimedStrength(lastResort, 1.2f, 900.0f, 1500.0f), 1.2f * 2400.0f);
}

TEST(Push, ReboundAndPocketAimedShotsGiveAHundredthOfTheirStrengthAsMomentum) {
  EXPECT_FLOAT_EQ(bot::PushScale(kDirect, 0.02f), 1.0f);
  EXPECT_FLOAT_EQ(bot::PushScale(kCombination, 0.02f), 1.0f);
  EXPECT_FLOAT_EQ(bot::PushScale(kRebound, 0.02f) * 0.02f, 0.01f);
  EXPECT_FLOAT_EQ(bot::PocketAimedPushScale(0.01f) * 0.01f, 0.01f);
}

}  // namespace
