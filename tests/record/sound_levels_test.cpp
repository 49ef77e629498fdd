#include "record/sound_levels.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

// 20 dB a unit below full, silence at 0, nothing for a value the slider cannot give.
TEST(SoundSliderDecibels, TwentyDecibelsAUnitSilenceAtZeroNothingBelow) {
  struct Case {
    float volume;
    std::optional<float> decibels;
  };
  const Case cases[] = {
      {1.0f, 0.0f},   {0.5f, -10.0f},         {0.01f, -19.8f},
      {0.0f, -80.0f}, {-0.01f, std::nullopt}, {std::numeric_limits<float>::quiet_NaN(), std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<float> got = record::SoundSliderDecibels(c.volume);
    ASSERT_EQ(got.has_value(), c.decibels.has_value()) << c.volume;
    if (got) {
      EXPECT_NEAR(*got, *c.decibels, 1e-5f) << c.volume;
    }
  }
}

}  // namespace
