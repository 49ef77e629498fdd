// The equipment screen through the menu's EQUIPMENT button: browsing the boards, strikers and puck
// sets on the menu table, the use button, leaving, and a match played on what was chosen.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "app/common/game_queries.hpp"
#include "content/catalogue.hpp"
#include "match/board_features.hpp"
#include "match/game_manager.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "menu_game.hpp"
#include "meta/shop_manager.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "record/pref_keys.hpp"

namespace {

using content_test::MenuGame;
using meta::ShopManager;
namespace tags = match::tags;

// Seven significant digits is the limit. 1234567 has exactly seven and prints in full, while
// 12345678 has eight and switches to an exponent, rounded to 1.234568e+07. The same rounding hides
// the float error in 4.45f and turns 3.14159265f into 3.141593.
TEST(DetailsNumber, GeneralFormUpToSevenDigitsWithoutTrailingZeros) {
  const struct {
    float value;
    const char* text;
  } cases[] = {{4.45f, "4.45"},
               {1.0f, "1"},
               {0.5f, "0.5"},
               {1.1f, "1.1"},
               {100.0f, "100"},
               {2.5f, "2.5"},
               {3.14159265f, "3.141593"},
               {1234567.0f, "1234567"},
               {12345678.0f, "1.234568e+07"},
               {0.0f, "0"}};
  // The value streamed after the check names the failing row, since every row shares this one
  // line.
  for (const auto& entry : cases)
    EXPECT_EQ(ShopManager::DetailsNumber(entry.value), entry.text) << entry.value;
}

// Only the second words of the pocket and difficulty labels change case with the flag. "Dimension"
// and "Score bonus" read the same either way, so both full strings are spelled out here.
TEST(BoardDetails, CapitalisedOnOpeningLowerCaseAfter) {
  match::BoardFeatures features;
  features.boardDimen = "89x89 cm";
  features.pocketDiameter = 4.45f;
  features.difficulty = "50%";
  features.scoreBonus = 1.0f;
  EXPECT_EQ(ShopManager::BoardDetails(features, true),
            "Dimension: 89x89 cm\nPocket Diameter: 4.45 cm\nEstimated Difficulty: 50%\nScore bonus: x1");
  EXPECT_EQ(ShopManager::BoardDetails(features, false),
            "Dimension: 89x89 cm\nPocket diameter: 4.45 cm\nEstimated difficulty: 50%\nScore bonus: x1");
}

class EquipmentScreen : public MenuGame {
 protected:
  ShopManager& Shop() {
    auto found = scene().FindComponents<ShopManager>(true);
    EXPECT_EQ(found.size(), 1u);
    return *found.front();
  }
  // Tests count this list as well as looking up a single piece, because a single lookup would not
  // reveal an old piece left behind next to the new one.
  std::vector<platform::Object*> Tagged(std::string_view tag) { return scene().FindAllWithTag(tag); }
  platform::Object* Board() { return scene().FindWithTag(tags::kFullBoard); }
  platform::Object* Pucks() { return scene().FindWithTag(tags::kAllPucks); }
  platform::Object* Displayed() { return ShopManager::StrikerOnDisplay(scene()); }
  /// The strikers a lookup of "Striker" finds (the dummy's collider is untagged).
  int Strikers() { return static_cast<int>(Tagged(tags::kStriker).size()); }
  /// Opens the screen and goes to `category` with its button; lets the display settle.
  void Open(int category = ShopManager::kBoards) {
    // The screen starts on the boards and each tap of the category button moves one category on,
    // so the category value doubles as the number of taps: strikers need one, puck sets two. A
    // failed assertion here ends only this helper, and the calling test carries on.
    Tap("ShopButton");
    ASSERT_TRUE(Shown("EquipmentScreen"));
    for (int i = 0; i < category; ++i)
      Tap("CategoryButton");
    // Sixty frames are enough for a dropped board to come to rest, so positions read after Open
    // are final ones.
    Frames(60);
  }
  /// The catalogue entry the board on the table was made from (its clone is named after it).
  std::string BoardName() { return Board() != nullptr ? Board()->Name() : "<no board>"; }
  std::string Details() { return TextOf("DetailsText"); }
  std::string ExpectedBoardDetails(int index, bool capitalised) {
    // The expected text is built from the catalogue entry, not from the board on the table, so a
    // match also shows that the right entry's values reached the panel. The numbers go through
    // DetailsNumber itself, which leaves their format to be checked by the DetailsNumber test.
    const content::BoardSpec& entry = setup.services->content->catalogue.boards[static_cast<size_t>(index)];
    return std::string("Dimension: ") + entry.boardDimen +
           (capitalised ? "\nPocket Diameter: " : "\nPocket diameter: ") +
           ShopManager::DetailsNumber(entry.pocketDiameter) +
           (capitalised ? " cm\nEstimated Difficulty: " : " cm\nEstimated difficulty: ") + entry.difficulty +
           "\nScore bonus: x" + ShopManager::DetailsNumber(entry.scoreBonus);
  }
};

TEST_F(EquipmentScreen, OpensOnTheChosenBoardAloneWithItsCapitalisedDetails) {
  Open();
  EXPECT_FALSE(Shown("MenuCanvas"));
  EXPECT_EQ(BoardName(), "CarromBoard0");
  EXPECT_EQ(Tagged(tags::kFullBoard).size(), 1u);
  EXPECT_EQ(Displayed(), nullptr) << "the playing striker is taken off the table";
  EXPECT_TRUE(Tagged(tags::kDummyStriker).empty());
  EXPECT_EQ(Pucks(), nullptr);
  EXPECT_EQ(Details(), ExpectedBoardDetails(0, true));
  EXPECT_EQ(TextOf("StatusText"), "ACTIVE");
  // The use button is hidden while the piece on show is the one already in use.
  EXPECT_FALSE(Shown("UseButton"));
  EXPECT_EQ(TextOf("CategoryButton"), "STRIKERS");
  EXPECT_EQ(TextOf("EquipmentCategory"), "BOARDS");
  // With no stored key, board 0 comes from the preference's default, and merely looking at it must
  // not turn that default into a saved choice.
  EXPECT_FALSE(prefs().HasKey(record::kMyCarromBoard.name)) << "opening stores nothing";
  EXPECT_EQ(setup.services->leaderBoard->usage.back(), "VISITING SHOP");
}

TEST_F(EquipmentScreen, TheCategoryButtonCyclesAndBackOnBoardsThePucksAreGone) {
  Open();
  Tap("CategoryButton");
  Frames(60);
  EXPECT_EQ(TextOf("CategoryButton"), "PUCK SETS");
  EXPECT_EQ(Details(), ShopManager::kStrikerDetails);
  ASSERT_NE(Displayed(), nullptr);
  EXPECT_EQ(Displayed()->Name(), "Striker0");
  EXPECT_EQ(TextOf("StatusText"), "ACTIVE");

  Tap("CategoryButton");
  Frames(2);
  EXPECT_EQ(TextOf("CategoryButton"), "BOARDS");
  EXPECT_EQ(Details(), ShopManager::kPuckSetDetails);
  EXPECT_EQ(Displayed(), nullptr);
  ASSERT_NE(Pucks(), nullptr);
  EXPECT_EQ(Pucks()->Name(), "PuckSet0");
  EXPECT_EQ(Tagged(tags::kAllPucks).size(), 1u);

  Tap("CategoryButton");
  Frames(2);
  EXPECT_EQ(TextOf("CategoryButton"), "STRIKERS");
  EXPECT_EQ(TextOf("EquipmentCategory"), "BOARDS");
  EXPECT_EQ(Pucks(), nullptr);
  EXPECT_EQ(Details(), ExpectedBoardDetails(0, false)) << "back on the boards the labels are lower-case";

  // Left on the strikers, the screen opens again on the boards, with the button's first label.
  Tap("CategoryButton");
  Frames(60);
  // Leaving from the strikers, not the boards, is what makes the checks below meaningful: the
  // category, the button label and the capitalised details all have to be reset on reopening.
  Tap("EquipmentMenuButton");
  Frames(2);
  Tap("ShopButton");
  Frames(2);
  EXPECT_EQ(Shop().itemShow, ShopManager::kBoards);
  EXPECT_EQ(TextOf("CategoryButton"), "STRIKERS");
  EXPECT_EQ(Details(), ExpectedBoardDetails(0, true));
  EXPECT_EQ(Displayed(), nullptr);
  EXPECT_EQ(Pucks(), nullptr);
}

TEST_F(EquipmentScreen, BrowsingABoardDropsItOntoTheTableWithTheLowerCaseDetails) {
  Open();
  Tap("RightArrow");
  // Just one frame is run so that the board is caught near the top of its drop; a longer wait
  // would let it fall below the height checked here.
  Frames(1);
  EXPECT_EQ(Tagged(tags::kFullBoard).size(), 1u) << "the board shown before is gone as the next comes";
  const auto* features = Board()->GetComponent<match::BoardFeatures>();
  ASSERT_NE(features, nullptr);
  EXPECT_GT(Board()->GetTransform().Position().y, features->boardPos.y + 1.0f) << "it starts above the table";
  Frames(60);
  EXPECT_EQ(BoardName(), "CarromBoard1");
  // The comparison is exact, so the drop has to end on boardPos itself and not merely close to it.
  EXPECT_EQ(Board()->GetTransform().Position(), features->boardPos);
  EXPECT_EQ(Details(), ExpectedBoardDetails(1, false));
  EXPECT_TRUE(Shown("DetailsPanel"));
  EXPECT_EQ(TextOf("StatusText"), "AVAILABLE");
  EXPECT_TRUE(Shown("UseButton"));
}

/// A category, the index shown as the screen opens there, and the arrow pressed at that end.
struct EndCase {
  // Also used as an index into the arrays of the fixture and of EndCaseName, so their order must
  // stay boards, strikers, puck sets.
  int category;
  // Written to the preferences as the chosen piece, and expected again as the shown index after
  // the arrow is pressed.
  int stored;
  const char* arrow;
};

class ArrowAtTheEnd : public EquipmentScreen, public ::testing::WithParamInterface<EndCase> {
 protected:
  // Storing the end index makes the screen open on that piece without any browsing. The case with
  // boards, 9 and RightArrow stores 9 as the chosen board, so the arrow is pressed on the last
  // one.
  void BeforeLoad(platform::Prefs& prefs) override {
    const record::IntPrefKey keys[] = {record::kMyCarromBoard, record::kMyStriker, record::kMyPuckSet};
    record::SetPref(prefs, keys[GetParam().category], GetParam().stored);
  }
  platform::Object* ShownPiece() {
    switch (GetParam().category) {
      case ShopManager::kBoards:
        return Board();
      case ShopManager::kStrikers:
        return Displayed();
      default:
        return Pucks();
    }
  }
  int Index() {
    const int shown[] = {Shop().shownCarromBoard, Shop().shownStriker, Shop().shownPuckSet};
    return shown[GetParam().category];
  }
};

// Joins category and arrow into names such as BoardsLeftArrow. Googletest needs these to be unique
// and free of spaces and punctuation.
std::string EndCaseName(const ::testing::TestParamInfo<EndCase>& end) {
  const std::string categories[] = {"Boards", "Strikers", "PuckSets"};
  return categories[end.param.category] + end.param.arrow;
}

TEST_P(ArrowAtTheEnd, ChangesNothing) {
  Open(GetParam().category);
  platform::Object* before = ShownPiece();
  ASSERT_NE(before, nullptr);
  const std::string details = Details();
  Tap(GetParam().arrow);
  Frames(30);
  EXPECT_EQ(Index(), GetParam().stored);
  // Comparing pointers, not names, catches a piece that was destroyed and replaced by an identical
  // clone.
  EXPECT_EQ(ShownPiece(), before) << "the same piece stays on the table";
  EXPECT_EQ(Details(), details);
  EXPECT_EQ(TextOf("StatusText"), "ACTIVE");
}

// The upper ends 9, 8 and 1 are the last catalogue indexes, for ten boards, nine strikers and two
// puck sets. They have to change whenever the catalogue grows or shrinks.
INSTANTIATE_TEST_SUITE_P(Ends, ArrowAtTheEnd,
                         ::testing::Values(EndCase{ShopManager::kBoards, 0, "LeftArrow"},
                                           EndCase{ShopManager::kBoards, 9, "RightArrow"},
                                           EndCase{ShopManager::kStrikers, 0, "LeftArrow"},
                                           EndCase{ShopManager::kStrikers, 8, "RightArrow"},
                                           EndCase{ShopManager::kPuckSets, 0, "LeftArrow"},
                                           EndCase{ShopManager::kPuckSets, 1, "RightArrow"}),
                         EndCaseName);

TEST_F(EquipmentScreen, RapidArrowsLeaveExactlyOneStrikerSpinningAboveTheTable) {
  Open(ShopManager::kStrikers);
  Tap({"RightArrow", "RightArrow", "RightArrow"});  // three presses in one frame
  Tap("RightArrow");                                // and one in each of the next frames
  Tap("RightArrow");
  Tap("LeftArrow");
  Frames(60);
  // Every press counts, even several in one frame: 0 goes to 3 with the first three, then 4, 5,
  // and back to 4 with the left arrow.
  EXPECT_EQ(Shop().shownStriker, 4);
  EXPECT_EQ(Strikers(), 1);
  platform::Object* shown = Displayed();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Name(), "Striker4");
  EXPECT_EQ(shown->GetTransform().Position(), ShopManager::kStrikerRise);
  EXPECT_EQ(shown->GetTransform().LocalScale(), glm::vec3(2.0f));
  const glm::quat before = shown->GetTransform().Rotation();
  Frames(1);
  // Multiplying the new rotation by the inverse of the old one leaves just the turn made in that
  // single frame.
  const glm::quat turn = shown->GetTransform().Rotation() * glm::inverse(before);
  EXPECT_NEAR(glm::degrees(glm::angle(turn)), 4.0f, 0.01f) << "4 degrees a frame";
  // The absolute value accepts a spin in either direction, as the axis points up or down
  // accordingly.
  EXPECT_NEAR(std::abs(glm::axis(turn).y), 1.0f, 1e-4f) << "about the vertical";
  EXPECT_EQ(TextOf("StatusText"), "AVAILABLE");
}

TEST_F(EquipmentScreen, LeavingWithoutUseBringsTheStoredBoardBack) {
  Open();
  Tap({"RightArrow", "RightArrow"});  // two presses in one frame drop one board
  Frames(60);
  // The test stops here if browsing failed, since finding board 0 after leaving would then prove
  // nothing.
  ASSERT_EQ(BoardName(), "CarromBoard2");
  EXPECT_EQ(Tagged(tags::kFullBoard).size(), 1u);
  Tap("EquipmentMenuButton");
  Frames(1);
  EXPECT_FALSE(Shown("EquipmentScreen"));
  EXPECT_TRUE(Shown("MenuCanvas"));
  EXPECT_EQ(Tagged(tags::kFullBoard).size(), 1u);
  EXPECT_EQ(BoardName(), "CarromBoard0");
  EXPECT_FALSE(prefs().HasKey(record::kMyCarromBoard.name));
}

TEST_F(EquipmentScreen, UseOnABoardThenLeavingRebuildsTheTableWithAFreshDummyStriker) {
  Open();
  Tap("RightArrow");
  Tap("RightArrow");
  Tap("RightArrow");
  Tap("UseButton");
  // The choice is stored by the press itself, before the screen is left.
  EXPECT_EQ(record::GetPref(prefs(), record::kMyCarromBoard), 3);
  EXPECT_EQ(TextOf("StatusText"), "ACTIVE");
  EXPECT_FALSE(Shown("UseButton"));
  Tap("EquipmentMenuButton");  // while the board is still dropping
  Frames(2);
  EXPECT_EQ(BoardName(), "CarromBoard3");
  EXPECT_EQ(Tagged(tags::kFullBoard).size(), 1u);
  // Two frames are too few for a drop to finish, so the board must be put straight at its resting
  // place on leaving.
  EXPECT_EQ(Board()->GetTransform().Position(), Board()->GetComponent<match::BoardFeatures>()->boardPos);
  ASSERT_EQ(Tagged(tags::kAllPucks).size(), 1u);
  EXPECT_EQ(Pucks()->Name(), "PuckSet0");
  ASSERT_EQ(Strikers(), 1) << "the playing striker, and the dummy's collider is untagged";
  EXPECT_EQ(Displayed()->Name(), "Striker0");
  const auto dummies = Tagged(tags::kDummyStriker);
  ASSERT_EQ(dummies.size(), 1u);
  EXPECT_EQ(dummies[0]->GetTransform().Position(), match::kDummyStrikerSpawn);
  // The dummy must stay unseen and must not carry a second GameManager; it is only a body, held
  // still by its frozen constraints.
  EXPECT_TRUE(dummies[0]->GetComponentsInChildren<platform::render::MeshRenderer>(true).empty());
  EXPECT_TRUE(dummies[0]->GetComponentsInChildren<match::GameManager>(true).empty());
  EXPECT_EQ(dummies[0]->GetComponent<platform::RigidBody>()->Constraints(),
            platform::physics::Constraints::kFrozen);
}

TEST_F(EquipmentScreen, AMatchStartedAfterChoosingIsPlayedOnTheChosenEquipment) {
  Open();
  // Seven presses, then four, then one give board 7, striker 4 and puck set 1. The indexes all
  // differ, so a choice stored under the wrong category would show up.
  for (int i = 0; i < 7; ++i)
    Tap("RightArrow");
  Tap("UseButton");
  Tap("CategoryButton");
  for (int i = 0; i < 4; ++i)
    Tap("RightArrow");
  Tap("UseButton");
  Tap("CategoryButton");
  Tap("RightArrow");
  Tap("UseButton");
  Tap("EquipmentMenuButton");
  Tap("QuickPlayButton");
  // Waits for the match for at most 1200 frames and stops as soon as one is running; the assertion
  // below reports a timeout.
  for (int i = 0; i < 1200 && app::RunningMatch(engine()) == nullptr; ++i)
    Frames(1);
  match::GameManager* running = app::RunningMatch(engine());
  ASSERT_NE(running, nullptr);
  // The GameManager sits on the playing striker, so its object's name tells which striker is in
  // play.
  EXPECT_EQ(running->GetObject().Name(), "Striker4");
  EXPECT_EQ(Tagged(tags::kFullBoard).size(), 1u);
  EXPECT_EQ(BoardName(), "CarromBoard7");
  // The match's own references are checked besides the scene lookups, because they could still
  // point at pieces other than those on the table.
  ASSERT_NE(running->carromBoard.Get(), nullptr);
  EXPECT_EQ(running->carromBoard->Name(), "CarromBoard7");
  ASSERT_EQ(Tagged(tags::kAllPucks).size(), 1u);
  EXPECT_EQ(Pucks()->Name(), "PuckSet1");
  ASSERT_NE(running->allPucks.Get(), nullptr);
  EXPECT_EQ(running->allPucks->Name(), "PuckSet1");
  EXPECT_EQ(Tagged(tags::kDummyStriker).size(), 1u);
}

}  // namespace
