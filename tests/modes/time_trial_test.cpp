// Time Trial through the game's own table of modes: the clock (its label, when it runs and when it
// stands), the rules of a solo run (what a striker foul returns), the two ends of a run and the
// award, and the tip. Whole runs go through the simulator's scenarios; the live-board tests drive
// frames of a game started from the menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "audio/game_canvas_script.hpp"
#include "match/striker_refs.hpp"
#include "match/tags.hpp"
#include "modes/time_trial_manager2.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"
#include "record/pref_keys.hpp"
#include "support/mode_game.hpp"
#include "support/scenario_fixture.hpp"

namespace time_trial_test {

using modes::TimeTrialManager2;
using nlohmann::json;
using platform::Object;

constexpr float kFrame = 1.0f / 60.0f;

// ---- The clock's label ---------------------------------------------------------------------------

struct ClockCase {
  float seconds;
  const char* shown;
};

void PrintTo(const ClockCase& c, std::ostream* os) {
  *os << c.seconds << " s";
}

class TimeTrialClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(TimeTrialClock, ShowsTheSecondsLeftRoundedUp) {
  EXPECT_EQ(TimeTrialManager2::ClockText(GetParam().seconds), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Times, TimeTrialClock,
                         ::testing::Values(ClockCase{90.0f, "01:30"}, ClockCase{89.99f, "01:30"},
                                           ClockCase{89.0f, "01:29"}, ClockCase{60.5f, "01:01"},
                                           ClockCase{60.0f, "01:00"}, ClockCase{10.0f, "00:10"},
                                           ClockCase{9.2f, "00:10"}, ClockCase{9.0f, "00:09"},
                                           ClockCase{7.0f, "00:07"}, ClockCase{0.3f, "00:01"},
                                           ClockCase{0.0001f, "00:01"}, ClockCase{599.5f, "10:00"},
                                           ClockCase{754.0f, "12:34"}),
                         [](const auto& param) {
                           std::string name = "Index" + std::to_string(param.index) + "Shows";
                           for (const char c : std::string(param.param.shown))
                             name += c == ':' ? '_' : c;
                           return name;
                         });

// ---- Scenarios -------------------------------------------------------------------------------------

/// Every puck off the board but `kept`: a run one pocketed puck away from its end.
json AllOffBut(const std::string& kept) {
  json pucks = json::array();
  for (const char* colour : {"WhitePuck", "BlackPuck"}) {
    for (int i = 1; i <= 9; ++i) {
      const std::string name = colour + std::to_string(i);
      if (name != kept)
        pucks.push_back(match_test::Off(name));
    }
  }
  if (kept != "RedPuck")
    pucks.push_back(match_test::Off("RedPuck"));
  return pucks;
}

std::vector<std::string> Texts(const match_test::Run& run, const std::string& kind, const char* member) {
  std::vector<std::string> texts;
  for (const json& event : run.Of(kind))
    texts.push_back(event[member].get<std::string>());
  return texts;
}

/// The values written to a stored key, in order.
std::vector<json> Written(const match_test::Run& run, const std::string& key) {
  std::vector<json> values;
  for (const json& event : run.Of("pref")) {
    if (event["key"] == key)
      values.push_back(event["value"]);
  }
  return values;
}

TEST(TimeTrialRun, StartsWithNoTossOnThePlayersTurnWithEveryColour) {
  const auto run = match_test::RunScenario({{"mode", "TimeTrial"}, {"until", {{"strokes", 0}}}});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.Banners(), std::vector<std::string>{});  // no toss message
  EXPECT_EQ(run.state["turn"], "PlayerTurn");
  EXPECT_EQ(run.state["playerPucksTag"], json({"WhitePuck", "BlackPuck", "RedPuck"}));
  EXPECT_EQ(Texts(run, "usage", "text").front(), "MENU LOADED");
  EXPECT_EQ(Texts(run, "usage", "text").back(), "TIME TRIAL STARTING");
  EXPECT_EQ(Written(run, "TimeTrialPlayed"), std::vector<json>{1});
  EXPECT_EQ(Texts(run, "clock", "text").front(), "01:30");
}

TEST(TimeTrialRun, TheClockRunsOnlyWhileThePlayerAims) {
  // Two strokes aimed for 2 s each: the rolling, the wait for rest and the carrying back in
  // between cost nothing.
  const auto run =
      match_test::RunScenario({{"mode", "TimeTrial"},
                               {"aimSeconds", 2},
                               {"strokes", {match_test::QuietStroke(), match_test::QuietStroke()}},
                               {"until", {{"strokes", 2}}}});
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.Of("stroke").size(), 2u);
  EXPECT_NEAR(run.state["time"].get<double>(), 86.0, 0.05);
  EXPECT_EQ(run.state["stopTime"], false);  // placed again: the clock runs for the third shot
  const std::vector<std::string> clock = Texts(run, "clock", "text");
  EXPECT_EQ(clock, (std::vector<std::string>{"01:30", "01:29", "01:28", "01:27", "01:26"}));
  const double secondStroke = run.Of("stroke")[1]["t"];
  const double firstStroke = run.Of("stroke")[0]["t"];
  EXPECT_GT(secondStroke - firstStroke, 4.0);  // the shot between took longer than the clock counted
}

TEST(TimeTrialRun, TimeRunningOutWhileAimingLosesTheRunAtOnce) {
  const auto run = match_test::RunScenario(
      {{"mode", "TimeTrial"}, {"aimSeconds", 10}, {"setup", {{"time", 1.5}}}, {"until", "gameOver"}});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.Of("stroke").empty());
  EXPECT_EQ(Texts(run, "clock", "text"), (std::vector<std::string>{"00:02", "00:01", "00:00"}));
  ASSERT_EQ(run.Of("gameOver").size(), 1u);
  EXPECT_EQ(run.Of("gameOver")[0]["hasWon"], false);
  const double over = run.Of("gameOver")[0]["t"];
  const double clockStopped = run.Of("clock").back()["t"];
  EXPECT_EQ(over, clockStopped);  // in the frame the time ran out
  EXPECT_EQ(Written(run, "TimeTrialLost"), std::vector<json>{1});
  EXPECT_TRUE(Written(run, "TimeTrialWon").empty());
  EXPECT_TRUE(Written(run, "TarravelScore").empty());  // no award
  const std::vector<std::string> usage = Texts(run, "usage", "text");
  EXPECT_NE(std::find(usage.begin(), usage.end(), "TIME TRIAL OVER"), usage.end());
  EXPECT_EQ(run.state["stopTime"], true);
  EXPECT_EQ(run.state["time"].get<double>(), 0.0);  // the last frame's overshoot is not left on it
}

struct FoulCase {
  const char* name;
  json pucks;                         // the setup's pucks: earlier pockets, and this shot's drops
  std::vector<std::string> returned;  // what the foul puts back
};

void PrintTo(const FoulCase& c, std::ostream* os) {
  *os << c.name;
}

class TimeTrialFoul : public ::testing::TestWithParam<FoulCase> {};

TEST_P(TimeTrialFoul, ReturnsOnePocketedPuck) {
  const auto run = match_test::RunScenario({{"mode", "TimeTrial"},
                                            {"aimSeconds", 0},
                                            {"setup", {{"pucks", GetParam().pucks}}},
                                            {"strokes", {match_test::StrikerFoul()}},
                                            {"until", {{"strokes", 1}}}});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(Texts(run, "returned", "name"), GetParam().returned);
  EXPECT_EQ(run.Banners(), std::vector<std::string>{"FOUL! STRIKER POCKETED"});
  EXPECT_EQ(run.state["turn"], "PlayerTurn");
  EXPECT_EQ(run.state["counters"]["StrikerPocketed"], false);
  EXPECT_EQ(run.state["counters"]["redPuckCount"], 0);
  EXPECT_EQ(run.state["counters"]["whitePuckCount"], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shots, TimeTrialFoul,
    ::testing::Values(
        // The red fell in the foul shot: the red comes back, not the white pocketed earlier.
        FoulCase{
            "TheRedOfThisShot", {match_test::Off("WhitePuck1"), match_test::Drop("RedPuck", 1)}, {"RedPuck"}},
        // Nothing fell in the foul shot: the first pocketed puck in the set's order, black or white.
        FoulCase{"TheFirstPocketedPuckOfEitherColour",
                 {match_test::Off("WhitePuck5"), match_test::Off("BlackPuck3")},
                 {"BlackPuck3"}},
        // A red pocketed in an earlier shot stays off: only this shot's red comes back.
        FoulCase{"NotARedOfAnEarlierShot",
                 {match_test::Off("RedPuck"), match_test::Off("WhitePuck2")},
                 {"WhitePuck2"}},
        // A white that fell in this shot is the one pocketed puck there is.
        FoulCase{"AWhiteOfThisShot", {match_test::Drop("WhitePuck4", 1)}, {"WhitePuck4"}},
        FoulCase{"NothingBeforeAnythingWasPocketed", json::array(), {}}),
    [](const auto& param) { return std::string(param.param.name); });

struct AwardCase {
  const char* name;
  int board;
  float time;
  int award;
};

void PrintTo(const AwardCase& c, std::ostream* os) {
  *os << c.name;
}

class TimeTrialAward : public ::testing::TestWithParam<AwardCase> {};

TEST_P(TimeTrialAward, WinsTheAwardOfTheTimeLeft) {
  const AwardCase& c = GetParam();
  json pucks = AllOffBut("WhitePuck1");
  pucks.push_back(match_test::Drop("WhitePuck1", 1));
  const auto run = match_test::RunScenario({{"mode", "TimeTrial"},
                                            {"board", c.board},
                                            {"aimSeconds", 0},
                                            {"prefs", {{"TarravelScore", 10}}},
                                            {"setup", {{"time", c.time}, {"pucks", pucks}}},
                                            {"strokes", {match_test::QuietStroke()}},
                                            {"until", "gameOver"}});
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.Of("gameOver").size(), 1u);
  EXPECT_EQ(run.Of("gameOver")[0]["hasWon"], true);
  EXPECT_EQ(Written(run, "TarravelScore"), std::vector<json>{10 + c.award});
  EXPECT_EQ(run.Of("scoreShown")[0]["value"], 10 + c.award);
  EXPECT_EQ(Written(run, "TimeTrialWon"), std::vector<json>{1});
  EXPECT_TRUE(Written(run, "TimeTrialLost").empty());
  EXPECT_NEAR(run.state["time"].get<double>(), c.time, 1e-4);  // the clock stood from the stroke on
  EXPECT_EQ(run.state["hasWon"], false);                       // cleared once the run has ended
}

INSTANTIATE_TEST_SUITE_P(
    Boards, TimeTrialAward,
    ::testing::Values(
        // t = 38: (2 + 39 × 1.2 + 20) × 1 = 68.8.
        AwardCase{"ThirtySevenSecondsLeft", 0, 37.4f, 68},
        // t = 1: (2 + 2 × 1.2 + 20) × 1.5 = 36.6.
        AwardCase{"ALastFractionOfASecond", 4, 0.3f, 36},
        // t = 17 on a bonus of 2.5: 109 in single precision, where double precision gives 108.99….
        AwardCase{"SinglePrecision", 8, 16.5f, 109}),
    [](const auto& param) { return std::string(param.param.name); });

struct TipCase {
  const char* name;
  int storedTip;  // "TimetrialTip" as the mode starts
  std::vector<bool> shown;
};

void PrintTo(const TipCase& c, std::ostream* os) {
  *os << c.name;
}

class TimeTrialTip : public ::testing::TestWithParam<TipCase> {};

TEST_P(TimeTrialTip, ShowsUntilItHasOnceStayedItsFullTime) {
  const auto run = match_test::RunScenario({{"mode", "TimeTrial"},
                                            {"aimSeconds", 100},
                                            {"prefs", {{"TimetrialTip", GetParam().storedTip}}},
                                            {"until", {{"seconds", 12}}}});
  ASSERT_EQ(run.exitCode, 0);
  std::vector<bool> shown;
  for (const json& event : run.Of("tip"))
    shown.push_back(event["shown"]);
  EXPECT_EQ(shown, GetParam().shown);
  if (shown.size() == 2) {
    EXPECT_NEAR(run.Of("tip")[1]["t"].get<double>() - run.Of("tip")[0]["t"].get<double>(), 5.0, 0.02);
    EXPECT_EQ(Written(run, "TimetrialTip"), std::vector<json>{1});
  } else {
    EXPECT_TRUE(Written(run, "TimetrialTip").empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Stored, TimeTrialTip,
                         ::testing::Values(TipCase{"NotYetSeen", 0, {true, false}},
                                           TipCase{"SeenBefore", 1, {}}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- A live board ------------------------------------------------------------------------------------

class TimeTrialGame : public match_test::ModeGame {
 protected:
  [[nodiscard]] std::string Mode() const override { return "TimeTrial"; }

  TimeTrialManager2& Manager() { return *dynamic_cast<TimeTrialManager2*>(Running()); }
  audio::GameCanvasScript& Controls() {
    return *engine().CurrentScene().FindComponents<audio::GameCanvasScript>().front();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      engine().RunFrame(kFrame);
  }
  /// Runs until the striker is down and the clock runs.
  void UntilClockRuns() {
    ASSERT_TRUE(RunUntil([this] { return !Manager().stopTime; }, 10.0));
  }
  [[nodiscard]] std::string ClockLabel() {
    Object* text = Manager().timeText.Get();
    auto* label = text != nullptr ? text->GetComponentInChildren<platform::ui::TextLabel>(true) : nullptr;
    return label != nullptr ? label->text : "";
  }
};

TEST_F(TimeTrialGame, TheClockStandsWhileTheGameIsPaused) {
  UntilClockRuns();
  Frames(30);
  const float before = Manager().time;
  EXPECT_NEAR(before, 90.0f - 30 * kFrame, 0.02f);
  engine().SetTimeScale(0.0f);
  Frames(120);
  EXPECT_EQ(Manager().time, before);
  engine().SetTimeScale(1.0f);
  Frames(60);
  EXPECT_NEAR(Manager().time, before - 1.0f, 0.02f);
  EXPECT_EQ(ClockLabel(), TimeTrialManager2::ClockText(Manager().time));
}

TEST_F(TimeTrialGame, TheSliderLetGoAtZeroNeitherStrikesNorStopsTheClock) {
  UntilClockRuns();
  TimeTrialManager2& manager = Manager();
  auto& slider = *manager.speedSlider->GetComponent<platform::ui::Slider>();
  slider.SetValue(0.0f);
  const float before = manager.time;
  Controls().OnSliderPointerUp(slider.Value());
  Frames(30);
  EXPECT_FALSE(manager.stopTime);
  EXPECT_TRUE(manager.moveStriker);
  EXPECT_LT(glm::length(manager.StrikerBody()->Velocity()), 1e-3f);
  EXPECT_NEAR(manager.time, before - 30 * kFrame, 0.02f);
  // A real stroke stops it.
  slider.SetValue(2000.0f);
  Controls().OnSliderPointerUp(slider.Value());
  EXPECT_TRUE(manager.stopTime);
  const float struck = manager.time;
  Frames(60);
  EXPECT_EQ(manager.time, struck);
}

TEST_F(TimeTrialGame, OnlyTimeTrialShowsTheClockPanel) {
  Object* panel = Manager().timeInfoImg.Get();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->ActiveSelf());
  Object* refsObject = engine().CurrentScene().FindWithTag(match::tags::kDummyStrikerRefs);
  ASSERT_NE(refsObject, nullptr);
  EXPECT_EQ(refsObject->GetComponent<match::StrikerRefs>()->timeInfoImg.Get(), panel);
}

TEST_F(TimeTrialGame, PlayAgainAfterALostRunStartsAFullClockWithoutTheTip) {
  UntilClockRuns();
  TimeTrialManager2& manager = Manager();
  ASSERT_TRUE(RunUntil([&] { return !manager.timeTrialTip->ActiveSelf(); }, 6.0));  // the tip is done
  manager.time = 0.2f;
  ASSERT_TRUE(RunUntil([&] { return manager.gameOverPanel->ActiveSelf(); }, 1.0));
  EXPECT_EQ(ClockLabel(), "00:00");
  EXPECT_FALSE(manager.moveStriker);
  EXPECT_FALSE(manager.speedSlider->ActiveSelf());
  platform::Prefs& prefs = *setup.services->prefs;
  EXPECT_EQ(record::GetPref(prefs, record::kTimeTrialLost), 1);
  Controls().OnClickPlayAgain();
  EXPECT_EQ(record::GetPref(prefs, record::kTimeTrialPlayed), 2);
  UntilClockRuns();
  EXPECT_NEAR(manager.time, 90.0f, 2 * kFrame);
  EXPECT_EQ(ClockLabel(), "01:30");
  EXPECT_FALSE(manager.timeTrialTip->ActiveSelf());
}

TEST_F(TimeTrialGame, LeavingTheModeBeforeTheTipHasStayedItsTimeShowsItAgainNextTime) {
  TimeTrialManager2& manager = Manager();
  ASSERT_TRUE(manager.timeTrialTip->ActiveSelf());
  Frames(60);
  manager.SetEnabled(false);
  EXPECT_FALSE(manager.timeTrialTip->ActiveSelf());
  Frames(6 * 60);
  EXPECT_EQ(record::GetPref(*setup.services->prefs, record::kTimetrialTip), 0);
}

class QuickPlayWithoutTimeTrial : public match_test::ModeGame {
 protected:
  [[nodiscard]] std::string Mode() const override { return "QuickPlay"; }
};

TEST_F(QuickPlayWithoutTimeTrial, KeepsTheTimeTrialPanelsHidden) {
  Object* refsObject = engine().CurrentScene().FindWithTag(match::tags::kDummyStrikerRefs);
  ASSERT_NE(refsObject, nullptr);
  const auto& refs = *refsObject->GetComponent<match::StrikerRefs>();
  ASSERT_NE(refs.timeInfoImg.Get(), nullptr);
  ASSERT_NE(refs.timeTrialTip.Get(), nullptr);
  engine().RunFrame(kFrame);
  EXPECT_FALSE(refs.timeInfoImg->ActiveSelf());
  EXPECT_FALSE(refs.timeTrialTip->ActiveSelf());
}

}  // namespace time_trial_test
