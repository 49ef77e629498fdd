// The statistics screen through the menu's STATISTICS button: its fourteen lines from the store,
// and its leaderboard button.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "menu_game.hpp"
#include "meta/show_stats.hpp"
#include "record/pref_keys.hpp"

namespace {

using content_test::MenuGame;

/// The lines' texts, t1 to t14.
std::vector<std::string> Lines(platform::Scene& scene) {
  std::vector<std::string> texts;
  auto stats = scene.FindComponents<meta::ShowStats>(true);
  if (stats.size() != 1u)
    return texts;
  for (auto* ref : stats.front()->Labels()) {
    platform::Object* object = ref->Get();
    auto* label = object != nullptr ? object->GetComponent<platform::ui::TextLabel>() : nullptr;
    texts.push_back(label != nullptr ? label->text : "<no label>");
  }
  return texts;
}

using StatsScreen = MenuGame;

TEST_F(StatsScreen, OnAFreshInstallEveryLineIsItsPrefixAndZero) {
  Tap("StatsButton");
  EXPECT_TRUE(Shown("StatsScreen"));
  EXPECT_EQ(Lines(scene()),
            (std::vector<std::string>{"Played-0", "Won-0", "Lost-0", "Played-0", "Won-0", "Lost-0",
                                      "Total Pucks Pocketed-0", "SCORE: 0", "Played-0", "Won-0", "Lost-0",
                                      "Played-0", "Won-0", "Lost-0"}));
  // The menu's buttons: the screens' two, and no leaderboard button of its own any more.
  for (const char* name : {"StatsButton", "ShopButton"})
    EXPECT_TRUE(Find("MenuCanvas").IsSelfOrAncestorOf(Find(name))) << name;
  EXPECT_FALSE(Find("MenuCanvas").IsSelfOrAncestorOf(Find("LeaderBoardButton")));
  Tap("StatsBackButton");
  EXPECT_FALSE(Shown("StatsScreen"));
  EXPECT_TRUE(Shown("MenuCanvas"));
}

class StoredStats : public MenuGame {
 protected:
  void BeforeLoad(platform::Prefs& prefs) override {
    for (size_t i = 0; i < meta::kStatLines.size(); ++i)
      record::SetPref(prefs, meta::kStatLines[i].key, kValues[i]);
    // So many matches started would offer the feedback panel over the menu: answered already.
    record::SetPref(prefs, record::kFeedBackTaken, 1);
  }
  // Each key its own value, the largest and a negative one among them.
  static constexpr std::int32_t kValues[14] = {3, 2, 1, 40, 25, 15, 812, 2147483647, 7, 0, -4, 120, 90, 30};
};

TEST_F(StoredStats, EachLineShowsItsKeyOnceForTheLifeOfTheScreen) {
  Tap("StatsButton");
  EXPECT_EQ(Lines(scene()),
            (std::vector<std::string>{"Played-3", "Won-2", "Lost-1", "Played-40", "Won-25", "Lost-15",
                                      "Total Pucks Pocketed-812", "SCORE: 2147483647", "Played-7", "Won-0",
                                      "Lost--4", "Played-120", "Won-90", "Lost-30"}));
  // Filled once: a figure that changes while the menu is up shows at the menu's next coming.
  record::AddToCounter(prefs(), record::kQuickPlayed, 1);
  Tap("StatsBackButton");
  Tap("StatsButton");
  EXPECT_EQ(Lines(scene())[3], "Played-40");
}

/// What the leaderboard button opens for a stored "PlayerName" (nullptr: none stored).
struct NameCase {
  const char* stored;
  bool opensBoard;
};

class StatsLeaderBoardButton : public MenuGame, public ::testing::WithParamInterface<NameCase> {
 protected:
  void BeforeLoad(platform::Prefs& prefs) override {
    if (GetParam().stored != nullptr)
      record::SetPref(prefs, record::kPlayerName, GetParam().stored);
  }
};

std::string NameCaseName(const ::testing::TestParamInfo<NameCase>& name) {
  const char* stored = name.param.stored;
  return stored == nullptr ? "NoneStored" : *stored == '\0' ? "Empty" : stored;
}

TEST_P(StatsLeaderBoardButton, ClosesTheScreenAndOpensTheBoardOnlyForAName) {
  Tap("StatsButton");
  Tap("LeaderBoardButton");
  EXPECT_FALSE(Shown("StatsScreen"));
  EXPECT_EQ(Shown("LeaderBoardPanel"), GetParam().opensBoard);
  EXPECT_EQ(Shown("NamePanel"), !GetParam().opensBoard);
  EXPECT_TRUE(Shown("MenuCanvas"));  // what either panel closes back to
}

INSTANTIATE_TEST_SUITE_P(Names, StatsLeaderBoardButton,
                         ::testing::Values(NameCase{nullptr, false}, NameCase{"", false},
                                           NameCase{"Anonymous", true}, NameCase{"Robin", true}),
                         NameCaseName);

}  // namespace
