// The stored settings as the game applies them: kept within the sliders' ranges, never a value that
// is not finite, and a warning whenever the stored value is not what is used.

#include "record/setting_values.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "record/pref_keys.hpp"

namespace record {
namespace {

struct SettingCase {
  const char* name;
  const FloatPrefKey* key;
  float (*read)(const platform::Prefs&);
  std::optional<float> stored;  // nullopt: never written
  float used;
  const char* logged;  // a part of the warning, or "" when none is due
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

const SettingCase kCases[] = {
    {"NeverStored", &kBoardSmoothness, BoardSmoothness, std::nullopt, 0.5f, ""},
    {"WithinTheSlider", &kBoardSmoothness, BoardSmoothness, 0.7f, 0.7f, ""},
    {"TheSlidersEnds", &kBoardSmoothness, BoardSmoothness, 1.0f, 1.0f, ""},
    {"FarAbove", &kBoardSmoothness, BoardSmoothness, 1e30f, 1.0f,
     "is 1e+30, outside the slider's 0.05 to 1; playing with 1"},
    {"Below", &kBoardSmoothness, BoardSmoothness, -3.0f, 0.05f,
     "is -3, outside the slider's 0.05 to 1; playing with 0.05"},
    {"NoFrictionAtAll", &kBoardSmoothness, BoardSmoothness, 0.0f, 0.05f,
     "is 0, outside the slider's 0.05 to 1; playing with 0.05"},
    {"Infinite", &kBoardSmoothness, BoardSmoothness, kInfinity, 0.5f,
     "is inf, not a number the board can use; playing with the default 0.5"},
    {"NegativeInfinite", &kBoardSmoothness, BoardSmoothness, -kInfinity, 0.5f,
     "is -inf, not a number the board can use"},
    // A drag scaled by infinity puts the striker at infinity (the store itself refuses NaN).
    {"TouchNeverStored", &kTouchSensitivity, TouchSensitivity, std::nullopt, 1.5f, ""},
    {"TouchFast", &kTouchSensitivity, TouchSensitivity, 40.0f, 40.0f, ""},
    {"TouchInfinite", &kTouchSensitivity, TouchSensitivity, kInfinity, 1.5f,
     "is inf, not a number the touch controls can use; playing with the default 1.5"},
    {"TouchBackwards", &kTouchSensitivity, TouchSensitivity, -1.0f, std::numeric_limits<float>::min(),
     "is -1, outside the slider's"},
    {"SoundNeverStored", &kSoundVolume, SoundVolume, std::nullopt, 1.0f, ""},
    {"SoundHalf", &kSoundVolume, SoundVolume, 0.5f, 0.5f, ""},
    {"SoundLouderThanFull", &kSoundVolume, SoundVolume, 7.0f, 1.0f,
     "is 7, outside the slider's 0 to 1; playing with 1"},
    {"SoundInfinite", &kSoundVolume, SoundVolume, kInfinity, 1.0f, "is inf, not a number the sound can use"},
};

class SettingValuesTest : public testing::TestWithParam<SettingCase> {};

TEST_P(SettingValuesTest, IsWhatTheSliderCouldHaveSetAndSaysSoWhenNot) {
  const SettingCase& c = GetParam();
  platform::Prefs prefs = platform::Prefs::OpenInMemory();
  if (c.stored) {
    ASSERT_TRUE(SetPref(prefs, *c.key, *c.stored));
  }
  const auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
  spdlog::default_logger()->sinks().push_back(sink);
  const float used = c.read(prefs);
  auto& sinks = spdlog::default_logger()->sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());

  EXPECT_EQ(used, c.used);
  const std::vector<std::string> lines = sink->last_formatted();
  if (std::string(c.logged).empty()) {
    EXPECT_TRUE(lines.empty()) << lines.front();
  } else {
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_NE(lines[0].find("\"" + std::string(c.key->name) + "\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Stored, SettingValuesTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SettingCase>& param) { return param.param.name; });

// "AimGuide" is 0 or 1; anything else is off and said so. The run's setting (--aim-guide) turns it
// on whatever is stored, and is never written to the store.
struct AimGuideCase {
  const char* name;
  std::optional<std::int32_t> stored;  // nullopt: never written
  bool forRun;                         // turned on for the run
  bool on;
  bool warned;
};

const AimGuideCase kAimGuideCases[] = {
    {"NeverStored", std::nullopt, false, false, false},
    {"StoredOn", 1, false, true, false},
    {"StoredOff", 0, false, false, false},
    {"StoredNeitherOffNorOn", 7, false, false, true},
    {"StoredNegative", -1, false, false, true},
    {"OnForTheRun", std::nullopt, true, true, false},
    {"OnForTheRunOverStoredOff", 0, true, true, false},
};

class AimGuideSetting : public testing::TestWithParam<AimGuideCase> {};

TEST_P(AimGuideSetting, IsOnOnlyWhenStoredAsOneOrTurnedOnForTheRun) {
  const AimGuideCase& c = GetParam();
  platform::Prefs prefs = platform::Prefs::OpenInMemory();
  if (c.stored) {
    ASSERT_TRUE(SetPref(prefs, kAimGuide, *c.stored));
  }
  RunSettings run;
  run.aimGuide = c.forRun;
  const auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
  spdlog::default_logger()->sinks().push_back(sink);
  const bool on = AimGuideOn(prefs, &run);
  auto& sinks = spdlog::default_logger()->sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());

  EXPECT_EQ(on, c.on);
  EXPECT_EQ(AimGuideOn(prefs), c.on && !c.forRun) << "without the run's settings";
  const std::vector<std::string> lines = sink->last_formatted();
  EXPECT_EQ(lines.size(), c.warned ? 1U : 0U);
  if (c.warned && !lines.empty()) {
    EXPECT_NE(lines[0].find("\"AimGuide\" is " + std::to_string(*c.stored)), std::string::npos) << lines[0];
  }
  // The run's setting is not stored.
  EXPECT_EQ(GetPref(prefs, kAimGuide), c.stored.value_or(0));
}

INSTANTIATE_TEST_SUITE_P(Stored, AimGuideSetting, testing::ValuesIn(kAimGuideCases),
                         [](const testing::TestParamInfo<AimGuideCase>& param) { return param.param.name; });

}  // namespace
}  // namespace record
