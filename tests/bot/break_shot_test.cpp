// The opening shot's choice of pattern and strength.

#include "bot/break_shot.hpp"

#include <gtest/gtest.h>

#include <array>

#include "platform/core/random.hpp"

namespace {

TEST(BreakPattern, HardBreaksComeSevenTimesInSixteenEachSoftBreaksOnceInSixteen) {
  platform::Random random(9);
  constexpr int kDraws = 160000;
  std::array<int, 4> seen{};
  for (int i = 0; i < kDraws; ++i)
    ++seen.at(static_cast<size_t>(bot::DrawBreakPattern(random)));
  const std::array<double, 4> expected{7.0 / 16.0, 7.0 / 16.0, 1.0 / 16.0, 1.0 / 16.0};
  for (size_t k = 0; k < seen.size(); ++k) {
    EXPECT_NEAR(static_cast<double>(seen[k]) / kDraws, expected[k], 0.005) << "pattern " << k;
  }
}

TEST(BreakPattern, SoftBreaksAreDrawnFromTheirOwnRangeAfterTheHardOne) {
  for (int pattern = 0; pattern < 4; ++pattern) {
    platform::Random random(static_cast<uint64_t>(pattern) + 1);
    platform::Random replay(static_cast<uint64_t>(pattern) + 1);
    const bot::BreakPattern& shot = bot::kBreakPatterns[static_cast<size_t>(pattern)];
    for (int i = 0; i < 2000; ++i) {
      const float force = bot::DrawBreakForce(random, pattern);
      EXPECT_GE(force, static_cast<float>(shot.forceLow));
      EXPECT_LT(force, static_cast<float>(shot.forceHigh));
      // Every opening draws the hard break's strength first, so the generator moves on by one
      // draw for the hard breaks and by two for the soft ones.
      const int hard = replay.Range(8500, 9500);
      const float own =
          pattern >= 2 ? static_cast<float>(replay.Range(3000, 4000)) : static_cast<float>(hard);
      ASSERT_EQ(force, own);
    }
  }
}

}  // namespace
