// The match controller as a base for modes: the shared controls reach only the running controller,
// a replacement toss built on the shared steps is heard by the observer, and replacement rules made
// of the shared steps go on to the next stroke or end the board.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/common/player_strokes.hpp"
#include "audio/game_canvas_script.hpp"
#include "match/game_manager.hpp"
#include "match/match_observer.hpp"
#include "match/tags.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/ui/slider.hpp"
#include "record/pref_keys.hpp"
#include "support/quickplay_fixture.hpp"

namespace {

using match_test::QuickPlayGame;

/// A controller with no guard of its own that only counts what the shared controls ask of it, and
/// leaves the table alone.
class CountingController : public match::GameManager {
 public:
  void BeginMatch() override {}
  void FrameStep() override {}
  void PlayerStrike() override { ++strikes; }
  void OnClickPlayAgain() override { ++playAgains; }
  int strikes = 0;
  int playAgains = 0;
};

/// Whether the test-only controller runs instead of Quick Play's.
class SharedControlsReach : public QuickPlayGame, public ::testing::WithParamInterface<bool> {
 protected:
  audio::GameCanvasScript& Controls() {
    return *engine().CurrentScene().FindComponents<audio::GameCanvasScript>().front();
  }
};

TEST_P(SharedControlsReach, OnlyTheRunningController) {
  const bool otherRuns = GetParam();
  modes::PracticeManager& quickPlay = *Manager();
  ASSERT_TRUE(RunUntil([&] { return quickPlay.moveStriker; }, 10.0));
  // Beside Quick Play's controller on the striker, disabled as every mode's controller sits there.
  auto& other = quickPlay.GetObject().AddComponent<CountingController>();
  other.SetEnabled(false);
  if (otherRuns) {
    quickPlay.SetEnabled(false);
    other.SetEnabled(true);
  }
  ASSERT_NE(Running(), nullptr);
  ASSERT_EQ(Running(), otherRuns ? static_cast<match::GameManager*>(&other) : &quickPlay);

  platform::Prefs& prefs = *setup.services->prefs;
  auto& slider = *quickPlay.speedSlider->GetComponent<platform::ui::Slider>();
  slider.SetValue(2000.0f);
  Controls().OnSliderPointerUp(slider.Value());
  for (int i = 0; i < 3; ++i)
    engine().RunFrame(1.0f / 60.0f);
  const bool quickPlayStruck = glm::length(quickPlay.StrikerBody()->Velocity()) > 0.1f;
  Controls().OnClickPlayAgain();

  EXPECT_EQ(other.strikes, otherRuns ? 1 : 0);
  EXPECT_EQ(other.playAgains, otherRuns ? 1 : 0);
  EXPECT_EQ(quickPlayStruck, !otherRuns);
  EXPECT_EQ(record::GetPref(prefs, record::kQuickPlayed), otherRuns ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Controllers, SharedControlsReach, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "OtherRuns" : "QuickPlayRuns"; });

/// Hears the turns of a match.
struct TurnsHeard : match::MatchObserver {
  void OnTurn(const std::string& turn, const std::string& previousTurn) override {
    turns.emplace_back(turn, previousTurn);
  }
  std::vector<std::pair<std::string, std::string>> turns;
};

/// A mode built from the shared steps: the player always breaks, with white; a shot's rules are the
/// striker foul alone, and any other shot passes the turn. It counts the boards it ends.
class StepsController : public match::GameManager {
 public:
  void Toss() override {
    AssignTossColours(match::kPlayerTurn);
    SetFirstTurn(match::kPlayerTurn);
    TossComplete();
  }
  void AllCoinsStopped() override {
    RecordPlayerPocketed();
    if (!StrikerFoul()) {
      ClearShotCounters();
      PassTurn();
    }
    ContinueOrEndBoard();
  }
  void BoardComplete() override { ++boardsEnded; }
  int boardsEnded = 0;
};

/// Quick Play's controller stopped once its striker is placed, and the steps' controller started
/// in its place on the striker; the observer hears from then on.
class StepsMode : public QuickPlayGame {
 protected:
  void SetUp() override {
    QuickPlayGame::SetUp();
    modes::PracticeManager& quickPlay = *Manager();
    ASSERT_TRUE(RunUntil([&] { return quickPlay.moveStriker; }, 10.0));
    quickPlay.StopAllRoutines();
    quickPlay.SetEnabled(false);
    engine().ProvideService<match::MatchObserver>(&heard);
    steps = &quickPlay.GetObject().AddComponent<StepsController>();  // starts at once: its toss runs
    ASSERT_TRUE(RunUntil([this] { return steps->moveStriker; }, 10.0));
  }
  void TearDown() override { engine().ProvideService<match::MatchObserver>(nullptr); }

  TurnsHeard heard;
  StepsController* steps = nullptr;
};

TEST_F(StepsMode, AReplacedTossIsHeard) {
  ASSERT_EQ(heard.turns.size(), 1u);
  EXPECT_EQ(heard.turns[0], std::make_pair(std::string(match::kPlayerTurn), std::string(match::kPlayerTurn)));
  EXPECT_EQ(steps->turn, match::kPlayerTurn);
  EXPECT_EQ(steps->previousTurn, match::kPlayerTurn);
  EXPECT_EQ(steps->playerPucksTag, (std::vector<std::string>{"WhitePuck", "RedPuck"}));
  EXPECT_EQ(steps->botPucksTag, (std::vector<std::string>{"BlackPuck", "RedPuck"}));
}

struct StepsCase {
  const char* name;
  bool whiteGone;  // the red and every white puck are off the board before the stroke
};

void PrintTo(const StepsCase& c, std::ostream* os) {
  *os << c.name;
}

class StepsRules : public StepsMode, public ::testing::WithParamInterface<StepsCase> {};

TEST_P(StepsRules, GoOnToTheNextStrokeOrEndTheBoard) {
  const bool whiteGone = GetParam().whiteGone;
  if (whiteGone) {
    for (platform::RigidBody* puck : steps->PuckBodies(false)) {
      const std::string& tag = puck->GetObject().Tag();
      if (tag == match::tags::kWhitePuck || tag == match::tags::kRedPuck)
        puck->GetObject().SetActive(false);
    }
  }
  app::StrikeFromBaseline(*steps, -2.0f, 180.0f, 400.0f);  // into the side rail, touching no puck
  ASSERT_FALSE(steps->moveStriker) << "the stroke was not played";
  ASSERT_TRUE(RunUntil([this] { return steps->boardsEnded > 0 || heard.turns.size() > 1; }, 15.0));
  EXPECT_EQ(steps->turn, match::kBotTurn);
  // The player struck last, so the camera went home, and the player's spot with it.
  EXPECT_NEAR(steps->playerRegion->GetTransform().Position().x, steps->orgPlayerRegion.x, 1e-4f);
  if (whiteGone) {
    EXPECT_EQ(steps->boardsEnded, 1);
    EXPECT_EQ(heard.turns.size(), 1u) << "a stroke was prepared on a finished board";
  } else {
    EXPECT_EQ(steps->boardsEnded, 0);
    ASSERT_EQ(heard.turns.size(), 2u);
    EXPECT_EQ(heard.turns[1], std::make_pair(std::string(match::kBotTurn), std::string(match::kBotTurn)));
  }
}

const StepsCase kStepsCases[] = {{"TheBoardGoesOn", false}, {"TheWhitePucksAreGone", true}};

INSTANTIATE_TEST_SUITE_P(Shots, StepsRules, ::testing::ValuesIn(kStepsCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
