// What the match screen's HUD reads from the controller: each side's colour and pucks left, the
// turn, the red's state and the opponent's thinking, for states of a Quick Play board set by hand.

#include "content/match_hud.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "match/pocket_script.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"
#include "support/quickplay_fixture.hpp"

namespace match_test {
namespace {

struct HudReadCase {
  const char* name;
  /// Puts the board into the state to read.
  std::function<void(match::GameManager&)> setUp;
  std::string playerLeft;
  std::string botLeft;
  std::string turn;
  std::string red;
  bool thinking;
};

void PrintTo(const HudReadCase& c, std::ostream* out) {
  *out << c.name;
}

/// Takes the first `count` pucks with `tag` off the board, as a pocket does.
void Pocket(match::GameManager& manager, std::string_view tag, int count) {
  for (platform::RigidBody* puck : manager.PuckBodies(false)) {
    if (count > 0 && puck->GetObject().HasTag(tag)) {
      puck->GetObject().SetActive(false);
      --count;
    }
  }
}

/// The player plays black: the opponent won the toss.
void PlayerBlack(match::GameManager& manager) {
  manager.playerPucksTag = {std::string(match::tags::kBlackPuck), std::string(match::tags::kRedPuck)};
  manager.botPucksTag = {std::string(match::tags::kWhitePuck), std::string(match::tags::kRedPuck)};
}

class HudReadTest : public QuickPlayGame, public ::testing::WithParamInterface<HudReadCase> {
 protected:
  void TearDown() override {
    match::PocketScript::ResetCounters();
    QuickPlayGame::TearDown();
  }
};

TEST_P(HudReadTest, ReadsTheBoardAsItStands) {
  const HudReadCase& c = GetParam();
  match::GameManager* manager = Manager();
  ASSERT_NE(manager, nullptr);
  match::PocketScript::ResetCounters();
  manager->playerPucksTag = {std::string(match::tags::kWhitePuck), std::string(match::tags::kRedPuck)};
  manager->botPucksTag = {std::string(match::tags::kBlackPuck), std::string(match::tags::kRedPuck)};
  manager->turn = match::kPlayerTurn;
  manager->redCoveredBy.clear();
  c.setUp(*manager);
  const content::HudReading reading = content::ReadHud(*manager, content::HudSides::kColours);
  EXPECT_EQ(reading.playerLeft, c.playerLeft);
  EXPECT_EQ(reading.botLeft, c.botLeft);
  EXPECT_EQ(reading.turn, c.turn);
  EXPECT_EQ(reading.red, c.red);
  EXPECT_EQ(reading.thinking, c.thinking);
}

std::vector<HudReadCase> HudReadCases() {
  using match::GameManager;
  return {
      {"FullBoard", [](GameManager&) {}, "9 LEFT", "9 LEFT", "YOUR TURN", "RED ON THE BOARD", false},
      {"PlayerBlackCountsTheBlackPucks",
       [](GameManager& m) {
         PlayerBlack(m);
         Pocket(m, match::tags::kWhitePuck, 2);
         Pocket(m, match::tags::kBlackPuck, 1);
       },
       "8 LEFT", "7 LEFT", "YOUR TURN", "RED ON THE BOARD", false},
      {"RedPocketedInTheShot",
       [](GameManager& m) {
         Pocket(m, match::tags::kRedPuck, 1);
         match::PocketScript::redPuckCount = 1;
       },
       "9 LEFT", "9 LEFT", "YOUR TURN", "RED WAITS FOR COVER", false},
      {"RedWaitsForItsCover",
       [](GameManager& m) {
         Pocket(m, match::tags::kRedPuck, 1);
         match::PocketScript::RedCoverNeeded = true;
       },
       "9 LEFT", "9 LEFT", "YOUR TURN", "RED WAITS FOR COVER", false},
      {"PlayerCoveredTheRed",
       [](GameManager& m) {
         Pocket(m, match::tags::kRedPuck, 1);
         Pocket(m, match::tags::kWhitePuck, 1);
         m.redCoveredBy = match::kPlayerSide;
       },
       "8 LEFT", "9 LEFT", "YOUR TURN", "RED COVERED: YOU", false},
      {"OpponentCoveredTheRed",
       [](GameManager& m) {
         Pocket(m, match::tags::kRedPuck, 1);
         m.redCoveredBy = match::kBotSide;
         m.turn = match::kBotTurn;
       },
       "9 LEFT", "9 LEFT", "OPPONENT'S TURN", "RED COVERED: OPPONENT", false},
      // A cover of an earlier board counts for nothing once the red is back on the table.
      {"RedBackOnTheBoardAfterACover", [](GameManager& m) { m.redCoveredBy = match::kBotSide; }, "9 LEFT",
       "9 LEFT", "YOUR TURN", "RED ON THE BOARD", false},
      {"OpponentSearches",
       [](GameManager& m) {
         m.turn = match::kBotTurn;
         m.searchStats.running = true;
       },
       "9 LEFT", "9 LEFT", "OPPONENT'S TURN", "RED ON THE BOARD", true},
      {"OpponentsTurnWithoutASearch", [](GameManager& m) { m.turn = match::kBotTurn; }, "9 LEFT", "9 LEFT",
       "OPPONENT'S TURN", "RED ON THE BOARD", false},
      // A search left marked as running is no thinking on the player's turn.
      {"PlayersTurnIsNoThinking", [](GameManager& m) { m.searchStats.running = true; }, "9 LEFT", "9 LEFT",
       "YOUR TURN", "RED ON THE BOARD", false},
  };
}

std::string HudReadCaseName(const ::testing::TestParamInfo<HudReadCase>& shown) {
  return shown.param.name;
}

INSTANTIATE_TEST_SUITE_P(States, HudReadTest, ::testing::ValuesIn(HudReadCases()), HudReadCaseName);

/// The modes without colours read only the pucks left, and without an opponent no turn.
TEST_F(QuickPlayGame, HudReadsThePucksLeftWithoutColours) {
  match::GameManager* manager = Manager();
  ASSERT_NE(manager, nullptr);
  Pocket(*manager, match::tags::kWhitePuck, 3);
  Pocket(*manager, match::tags::kRedPuck, 1);
  manager->turn = match::kPlayerTurn;
  const content::HudReading anyPuck = content::ReadHud(*manager, content::HudSides::kAnyPuck);
  EXPECT_EQ(anyPuck.pucksLeft, "15 PUCKS LEFT");
  EXPECT_EQ(anyPuck.turn, "YOUR TURN");
  EXPECT_EQ(anyPuck.red, "");
  EXPECT_EQ(anyPuck.playerLeft, "");
  const content::HudReading alone = content::ReadHud(*manager, content::HudSides::kAlone);
  EXPECT_EQ(alone.pucksLeft, "15 PUCKS LEFT");
  EXPECT_EQ(alone.turn, "");
  EXPECT_EQ(alone.red, "");
}

/// A Quick Play board that the player opens, with a soft stroke that leaves the turn to the
/// opponent, whose search then runs as in play.
class HudInPlayTest : public QuickPlayGame {
 protected:
  [[nodiscard]] bool PlayerStarts() const override { return true; }
  platform::Object* Find(const char* name) { return engine().CurrentScene().FindByName(name); }
};

TEST_F(HudInPlayTest, ThinkingShowsWhileTheOpponentsSearchRunsAndGoesAfter) {
  match::GameManager* manager = Manager();
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(RunUntil([&] { return manager->moveStriker; }, 10.0)) << "the player may strike";
  platform::Object* thinking = Find("HudThinking");
  platform::Object* turn = Find("HudTurnText");
  ASSERT_NE(thinking, nullptr);
  ASSERT_NE(turn, nullptr);
  EXPECT_EQ(turn->GetComponent<platform::ui::TextLabel>()->text, "YOUR TURN");
  EXPECT_FALSE(thinking->ActiveSelf());
  auto* slider = manager->speedSlider.Get()->GetComponentInChildren<platform::ui::Slider>(true);
  ASSERT_NE(slider, nullptr);
  slider->SetValue(3000.0f);
  manager->StrikeFromSlider();
  ASSERT_TRUE(
      RunUntil([&] { return manager->turn == match::kBotTurn && manager->searchStats.running; }, 40.0))
      << "the opponent's search never ran";
  engine().RunFrame(1.0f / 60.0f);  // the HUD's step after the search began
  ASSERT_TRUE(manager->searchStats.running) << "the search outlasts a frame";
  EXPECT_TRUE(thinking->ActiveSelf());
  EXPECT_EQ(Find("HudThinkingText")->GetComponent<platform::ui::TextLabel>()->text, "OPPONENT IS THINKING");
  EXPECT_EQ(turn->GetComponent<platform::ui::TextLabel>()->text, "OPPONENT'S TURN");
  ASSERT_TRUE(RunUntil([&] { return !manager->searchStats.running; }, 20.0)) << "the search never ended";
  engine().RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(thinking->ActiveSelf()) << "the search is over";
}

}  // namespace
}  // namespace match_test
