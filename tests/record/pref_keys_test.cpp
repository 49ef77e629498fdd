#include "record/pref_keys.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/prefs/child_processes.hpp"
#include "platform/prefs/test_files.hpp"

namespace record {
namespace {

// The stored keys as the game's records define them: exact names, types and defaults. A typo in a
// name would silently start a new, empty record, so every text is checked here letter by letter.
struct ExpectedKey {
  AnyPrefKey constant;  // the named constant game code uses
  std::string_view name;
  std::variant<std::int32_t, float, std::string_view> defaultValue;
};

const ExpectedKey kExpected[] = {
    {kTarravelScore, "TarravelScore", 0},
    {kTotalPucksPocketed, "TotalPucksPocketed", 0},
    {kTournamentsPlayed, "TournamentsPlayed", 0},
    {kTournamentsWon, "TournamentsWon", 0},
    {kTournamentsLost, "TournamentsLost", 0},
    {kQuickPlayed, "QuickPlayed", 0},
    {kQuickPlayWon, "QuickPlayWon", 0},
    {kQuickPlayLost, "QuickPlayLost", 0},
    {kFreeStylePlayed, "FreeStylePlayed", 0},
    {kFreeStyleWon, "FreeStyleWon", 0},
    {kFreeStyleLost, "FreeStyleLost", 0},
    {kTimeTrialPlayed, "TimeTrialPlayed", 0},
    {kTimeTrialWon, "TimeTrialWon", 0},
    {kTimeTrialLost, "TimeTrialLost", 0},
    {kPlayerEngagement, "PlayerEngagement", 0},
    {kFeedBackTaken, "FeedBackTaken", 0},
    {kTimesOpened, "TimesOpened", 0},
    {kTutorial, "Tutorial", 0},
    {kTimetrialTip, "TimetrialTip", 0},
    {kMyCarromBoard, "MyCarromBoard", 0},
    {kMyStriker, "MyStriker", 0},
    {kMyPuckSet, "MyPuckSet", 0},
    {kPlayerName, "PlayerName", std::string_view("")},
    {kPlayerKey, "PlayerKey", std::string_view("")},
    {kMusicVolume, "MusicVolume", 0.3f},
    {kSoundVolume, "SoundVolume", 1.0f},
    {kTouchSensitivity, "TouchSensitivity", 1.5f},
    {kBoardSmoothness, "BoardSmoothness", 0.5f},
    {kAimGuide, "AimGuide", 0},
};

std::string_view NameOf(const AnyPrefKey& key) {
  return std::visit([](const auto& k) { return k.name; }, key);
}

// The key's default in the same variant layout as ExpectedKey::defaultValue (same index = same type).
std::variant<std::int32_t, float, std::string_view> DefaultOf(const AnyPrefKey& key) {
  return std::visit(
      [](const auto& k) { return std::variant<std::int32_t, float, std::string_view>(k.defaultValue); }, key);
}

TEST(PrefKeysTest, EveryKeyHasItsExactNameTypeAndDefault) {
  ASSERT_EQ(kAllPrefKeys.size(), std::size(kExpected));
  for (std::size_t i = 0; i < std::size(kExpected); ++i) {
    const ExpectedKey& expected = kExpected[i];
    SCOPED_TRACE(std::string(expected.name));
    for (const AnyPrefKey& key : {expected.constant, kAllPrefKeys[i]}) {
      EXPECT_EQ(NameOf(key), expected.name);
      EXPECT_EQ(key.index(), expected.defaultValue.index()) << "type";
      EXPECT_EQ(DefaultOf(key), expected.defaultValue);
    }
  }
}

TEST(PrefKeysTest, NeverWrittenKeyReadsAsItsTableDefault) {
  const platform::Prefs prefs = platform::Prefs::OpenInMemory();
  for (const AnyPrefKey& key : kAllPrefKeys) {
    std::visit(
        [&](const auto& k) {
          SCOPED_TRACE(std::string(k.name));
          EXPECT_EQ(GetPref(prefs, k), k.defaultValue);
        },
        key);
  }
  EXPECT_EQ(GetPref(prefs, kMusicVolume), 0.3f);
  EXPECT_EQ(GetPref(prefs, kTouchSensitivity), 1.5f);
  EXPECT_EQ(GetPref(prefs, kPlayerName, kAnonymous), "Anonymous");
}

TEST(PrefKeysTest, TypedWritesAreReadBackAndDeleteRestoresTheDefault) {
  platform::Prefs prefs = platform::Prefs::OpenInMemory();
  ASSERT_TRUE(SetPref(prefs, kMyStriker, 4));
  ASSERT_TRUE(SetPref(prefs, kSoundVolume, 0.25f));
  ASSERT_TRUE(SetPref(prefs, kPlayerKey, "-Nabc123"));
  EXPECT_EQ(GetPref(prefs, kMyStriker), 4);
  EXPECT_EQ(GetPref(prefs, kSoundVolume), 0.25f);
  EXPECT_EQ(GetPref(prefs, kPlayerKey), "-Nabc123");
  EXPECT_EQ(prefs.GetString("PlayerKey", ""), "-Nabc123");  // stored under the exact name

  ASSERT_TRUE(SetPref(prefs, kPlayerName, "Ana"));
  EXPECT_EQ(GetPref(prefs, kPlayerName, kAnonymous), "Ana");  // a stored name wins over the read's default

  ASSERT_TRUE(DeletePref(prefs, kPlayerKey));
  EXPECT_FALSE(prefs.HasKey("PlayerKey"));
  EXPECT_EQ(GetPref(prefs, kPlayerKey), "");
}

struct CounterCase {
  const char* name;
  std::optional<std::int32_t> stored;  // nullopt: never written
  std::int32_t amount;
  std::int32_t expected;
};

void PrintTo(const CounterCase& c, std::ostream* os) {
  *os << c.name;
}

class AddToCounterTest : public testing::TestWithParam<CounterCase> {};

TEST_P(AddToCounterTest, AddsToTheStoredValueAndPersists) {
  const CounterCase& c = GetParam();
  platform::test::TempDir dir;
  {
    platform::PrefsOpenResult opened = platform::Prefs::Open(dir.path());
    ASSERT_EQ(opened.outcome, platform::PrefsOpenOutcome::kOpened) << opened.message;
    if (c.stored) {
      ASSERT_TRUE(SetPref(opened.prefs, kTarravelScore, *c.stored));
    }
    ASSERT_TRUE(AddToCounter(opened.prefs, kTarravelScore, c.amount));
    EXPECT_EQ(GetPref(opened.prefs, kTarravelScore), c.expected);
  }
  platform::PrefsOpenResult reopened = platform::Prefs::Open(dir.path());
  EXPECT_TRUE(reopened.prefs.HasKey("TarravelScore"));  // written even when nothing was added
  EXPECT_EQ(GetPref(reopened.prefs, kTarravelScore), c.expected);
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(Counters, AddToCounterTest,
                         testing::Values(CounterCase{"NeverWrittenStartsAtZero", std::nullopt, 3, 3},
                                         CounterCase{"AddingZeroStillWrites", std::nullopt, 0, 0},
                                         CounterCase{"AddsToStored", 41, 1, 42},
                                         CounterCase{"StopsAtTheUpperLimit", kMax - 1, 5, kMax},
                                         CounterCase{"StopsAtTheLowerLimit", kMin + 1, -5, kMin}),
                         [](const testing::TestParamInfo<CounterCase>& param) { return param.param.name; });

TEST(PrefKeysTest, CountersAccumulateAcrossCalls) {
  platform::Prefs prefs = platform::Prefs::OpenInMemory();
  // A foul shot that pocketed two pucks counts both; the next shot adds one more.
  ASSERT_TRUE(AddToCounter(prefs, kTotalPucksPocketed, 2));
  ASSERT_TRUE(AddToCounter(prefs, kTotalPucksPocketed, 1));
  EXPECT_EQ(GetPref(prefs, kTotalPucksPocketed), 3);
  EXPECT_EQ(GetPref(prefs, kTournamentsPlayed), 0);  // other counters untouched
}

// Copies of the game playing at the same time on one store: each raise is one read-add-write that no
// other copy's raise can fall between, so none is lost.
TEST(PrefKeysTest, CopiesRaisingACounterTogetherLoseNoRaise) {
  constexpr int kCopies = 8;
  constexpr int kRaises = 100;
  platform::test::TempDir dir;
  {
    platform::PrefsOpenResult made = platform::Prefs::Open(dir.path());
    ASSERT_EQ(made.outcome, platform::PrefsOpenOutcome::kOpened) << made.message;
    ASSERT_TRUE(SetPref(made.prefs, kTotalPucksPocketed, 5));
  }
  const std::vector<int> codes = platform::test::RunChildrenAtOnce(kCopies, [&](int) {
    platform::PrefsOpenResult opened = platform::Prefs::Open(dir.path());
    if (opened.outcome != platform::PrefsOpenOutcome::kOpened)
      return 10;
    for (int i = 0; i < kRaises; ++i) {
      if (!AddToCounter(opened.prefs, kTotalPucksPocketed, 1))
        return 11;
    }
    return 0;
  });
  for (int i = 0; i < kCopies; ++i) {
    EXPECT_EQ(codes[static_cast<std::size_t>(i)], 0)
        << "copy " << i << " (10: not opened, 11: a raise failed)";
  }
  platform::PrefsOpenResult after = platform::Prefs::Open(dir.path());
  EXPECT_EQ(GetPref(after.prefs, kTotalPucksPocketed), 5 + kCopies * kRaises);
}

}  // namespace
}  // namespace record
