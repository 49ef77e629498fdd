#include "platform/core/random.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(Random, WholeNumbersExcludeTheUpperBound) {
  platform::Random random(7);
  std::map<int, int> seen;
  for (int i = 0; i < 20000; ++i)
    ++seen[random.Range(0, 4)];
  ASSERT_EQ(seen.size(), 4u);  // 0, 1, 2 and 3, never 4
  EXPECT_EQ(seen.begin()->first, 0);
  EXPECT_EQ(seen.rbegin()->first, 3);
  for (const auto& [value, count] : seen)
    EXPECT_NEAR(count, 5000, 400) << value;
  // Negative ranges and a single value.
  for (int i = 0; i < 1000; ++i) {
    const int v = random.Range(-3, -1);
    EXPECT_TRUE(v == -3 || v == -2);
    EXPECT_EQ(random.Range(5, 6), 5);
  }
  EXPECT_EQ(random.Range(5, 5), 5);  // empty range: the low bound
}

TEST(Random, FloatsIncludeBothBounds) {
  platform::Random random(11);
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int i = 0; i < 200000; ++i) {
    const float v = random.Range(0.0f, 1.0f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_LT(lowest, 1e-4f);
  EXPECT_GT(highest, 1.0f - 1e-4f);
  EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, SameSeedSameSequence) {
  platform::Random a(42);
  platform::Random b(42);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    ASSERT_EQ(a.Range(-1.0f, 1.0f), b.Range(-1.0f, 1.0f));
  }
  a.Seed(3);
  b.Seed(3);
  EXPECT_EQ(a.NextBits(), b.NextBits());
}

}  // namespace
