// Quick Play's own operations on a live board: playing again and the colour image of the side to
// play.

#include <gtest/gtest.h>

#include "audio/game_canvas_script.hpp"
#include "match/pocket_script.hpp"
#include "match/tags.hpp"
#include "modes/practice_manager.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/ui/image.hpp"
#include "record/pref_keys.hpp"
#include "support/quickplay_fixture.hpp"

namespace {

using match_test::QuickPlayGame;
using platform::Object;

TEST_F(QuickPlayGame, PlayAgainCountsTheBoardAndReracks) {
  platform::Prefs& prefs = *setup.services->prefs;
  EXPECT_EQ(record::GetPref(prefs, record::kQuickPlayed), 1);
  modes::PracticeManager& manager = *Manager();
  record::SetPref(prefs, record::kTarravelScore, 77);
  auto* controls = engine().CurrentScene().FindComponents<audio::GameCanvasScript>().front();
  controls->OnClickPlayAgain();
  EXPECT_EQ(record::GetPref(prefs, record::kQuickPlayed), 2);
  EXPECT_EQ(manager.score, 77);  // the next count-up starts from the stored total
  // A disabled controller ignores the play-again control.
  manager.SetEnabled(false);
  controls->OnClickPlayAgain();
  EXPECT_EQ(record::GetPref(prefs, record::kQuickPlayed), 2);
}

TEST_F(QuickPlayGame, TheColourImageShowsWhiteForTheTossWinner) {
  modes::PracticeManager& manager = *Manager();
  Object* image = manager.puckImg.Get();
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->ActiveSelf());
  EXPECT_EQ(image->GetComponent<platform::ui::Image>()->sprite, "puck-white:0");
}

struct ColourCase {
  const char* name;
  int whitesPocketed;  // by the player, who plays white, in the shot that just ended
  const char* sprite;  // shown for the side to play next
};

void PrintTo(const ColourCase& c, std::ostream* os) {
  *os << c.name;
}

class ColourImage : public QuickPlayGame, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourImage, FollowsTheSideToPlay) {
  modes::PracticeManager& manager = *Manager();
  ASSERT_EQ(manager.turn, "PlayerTurn");
  ASSERT_EQ(manager.playerPucksTag.front(), "WhitePuck");
  manager.isBreak = false;
  match::PocketScript2::isBreakComplete = true;
  int left = GetParam().whitesPocketed;
  for (Object* puck : engine().CurrentScene().FindAllWithTag(match::tags::kWhitePuck)) {
    if (left > 0 && puck->GetComponent<platform::RigidBody>() != nullptr) {
      puck->SetActive(false);
      --left;
    }
  }
  match::PocketScript::whitePuckCount = GetParam().whitesPocketed;
  manager.AllCoinsStopped();
  EXPECT_EQ(manager.turn, GetParam().whitesPocketed > 0 ? "PlayerTurn" : "BotTurn");
  EXPECT_EQ(manager.puckImg->GetComponent<platform::ui::Image>()->sprite, GetParam().sprite);
}

INSTANTIATE_TEST_SUITE_P(Shots, ColourImage,
                         ::testing::Values(ColourCase{"APassedTurnShowsBlack", 0, "puck-black:0"},
                                           ColourCase{"AKeptTurnStaysWhite", 1, "puck-white:0"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
