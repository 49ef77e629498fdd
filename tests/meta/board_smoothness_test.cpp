// The stored board smoothness as the table applies it: kept within the slider's range, never a
// value that is not finite, and a warning whenever the stored value is not what is used.

#include "meta/board_smoothness.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "meta/pref_keys.hpp"

namespace meta {
namespace {

struct SmoothnessCase {
  const char* name;
  std::optional<float> stored;  // nullopt: never written
  float used;
  const char* logged;  // a part of the warning, or "" when none is due
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

const SmoothnessCase kCases[] = {
    {"NeverStored", std::nullopt, 0.5f, ""},
    {"WithinTheSlider", 0.7f, 0.7f, ""},
    {"TheSlidersEnds", 1.0f, 1.0f, ""},
    {"FarAbove", 1e30f, 1.0f, "is 1e+30, outside the slider's 0.05 to 1; playing with 1"},
    {"Below", -3.0f, 0.05f, "is -3, outside the slider's 0.05 to 1; playing with 0.05"},
    {"NoFrictionAtAll", 0.0f, 0.05f, "is 0, outside the slider's 0.05 to 1; playing with 0.05"},
    {"Infinite", kInfinity, 0.5f, "is inf, not a number the board can use; playing with the default 0.5"},
    {"NegativeInfinite", -kInfinity, 0.5f, "is -inf, not a number the board can use"},
};

class BoardSmoothnessTest : public testing::TestWithParam<SmoothnessCase> {};

TEST_P(BoardSmoothnessTest, IsWhatTheSliderCouldHaveSetAndSaysSoWhenNot) {
  const SmoothnessCase& c = GetParam();
  platform::Prefs prefs = platform::Prefs::OpenInMemory();
  if (c.stored) {
    ASSERT_TRUE(SetPref(prefs, kBoardSmoothness, *c.stored));
  }
  const auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
  spdlog::default_logger()->sinks().push_back(sink);
  const float used = BoardSmoothness(prefs);
  auto& sinks = spdlog::default_logger()->sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());

  EXPECT_EQ(used, c.used);
  const std::vector<std::string> lines = sink->last_formatted();
  if (std::string(c.logged).empty()) {
    EXPECT_TRUE(lines.empty()) << lines.front();
  } else {
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_NE(lines[0].find("\"BoardSmoothness\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Stored, BoardSmoothnessTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SmoothnessCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace meta
