// The opponent's stroke: the placement miss, the approach to the spot, a whole turn of the computer
// from the search to the stroke, the one hand-over that ends every stroke, and a striker without
// the computer opponent.

#include <gtest/gtest.h>

#include <functional>

#include "bot/approach.hpp"
#include "bot_table.hpp"
#include "match/match_observer.hpp"
#include "match/striker_carry.hpp"
#include "platform/ui/slider.hpp"
#include "support/scenario_fixture.hpp"

namespace bot_test {
namespace {

// ---- The placement miss -------------------------------------------------------------------------

TEST_F(BotTable, AnAccurateBoardOrAMissJustMadeNeverMisses) {
  const glm::vec3 sp(0.0f, match::kRestHeight, BaselineZ());
  Board().forceAccuracy = 100.0f;
  for (int i = 0; i < 500; ++i)
    ASSERT_EQ(opponent->PlacementMiss(*manager, sp), 0.0f);
  EXPECT_FALSE(manager->missedBefore);
  Board().forceAccuracy = 0.0f;
  manager->missedBefore = true;
  for (int i = 0; i < 500; ++i)
    ASSERT_EQ(opponent->PlacementMiss(*manager, sp), 0.0f);
  EXPECT_TRUE(manager->missedBefore);
}

TEST_F(BotTable, AMissShiftsTheSpotAlongXMostlyTowardSmallerX) {
  const glm::vec3 sp(0.0f, match::kRestHeight, BaselineZ());
  Board().forceAccuracy = 0.0f;
  int misses = 0;
  int left = 0;
  for (int i = 0; i < 4000; ++i) {
    manager->missedBefore = false;
    const float delta = opponent->PlacementMiss(*manager, sp);
    if (delta == 0.0f) {
      EXPECT_FALSE(manager->missedBefore);  // the draw r = 0 does not beat 0
      continue;
    }
    ++misses;
    EXPECT_TRUE(manager->missedBefore);
    EXPECT_GE(std::abs(delta), 0.05f);
    EXPECT_LE(std::abs(delta), 0.15f);
    if (delta < 0.0f)
      ++left;
  }
  EXPECT_NEAR(misses / 4000.0, 0.99, 0.01);
  EXPECT_NEAR(static_cast<double>(left) / misses, 0.6, 0.03);
}

struct CrowdCase {
  const char* name;
  std::vector<float> pucksAt;  // x offsets from the spot, on the baseline
  bool someMissesStay;
};

void PrintTo(const CrowdCase& c, std::ostream* os) {
  *os << c.name;
}

class CrowdedSpot : public BotTable, public ::testing::WithParamInterface<CrowdCase> {};

TEST_P(CrowdedSpot, AMissNeverPutsTheStrikerOnAPuck) {
  const glm::vec3 sp(0.0f, match::kRestHeight, BaselineZ());
  const char* names[] = {"BlackPuck1", "BlackPuck2"};
  size_t n = 0;
  for (const float x : GetParam().pucksAt)
    Put(names[n++], sp.x + x, sp.z);
  Board().forceAccuracy = 0.0f;
  int stayed = 0;
  int cancelled = 0;
  for (int i = 0; i < 600; ++i) {
    manager->missedBefore = false;
    const float delta = opponent->PlacementMiss(*manager, sp);
    if (delta == 0.0f) {
      EXPECT_FALSE(manager->missedBefore);
      ++cancelled;
      continue;
    }
    ++stayed;
    EXPECT_FALSE(manager->IsPosOccupied({sp.x + delta, sp.y, sp.z})) << delta;
  }
  EXPECT_GT(cancelled, 0);
  EXPECT_EQ(stayed > 0, GetParam().someMissesStay);
}

// The striker's circle (0.21) clears a puck (0.16) whose centre is 0.37 away or more.
INSTANTIATE_TEST_SUITE_P(Crowds, CrowdedSpot,
                         ::testing::Values(CrowdCase{"PuckOnTheLeft", {-0.45f}, true},
                                           CrowdCase{"PucksOnBothSides", {-0.40f, 0.40f}, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- The approach -------------------------------------------------------------------------------

struct ApproachCase {
  const char* name;
  float frameSeconds;
  int maxFrames;  // to reach both points
};

void PrintTo(const ApproachCase& c, std::ostream* os) {
  *os << c.name;
}

class Approach : public BotTable, public ::testing::WithParamInterface<ApproachCase> {};

TEST_P(Approach, EndsExactlyOnEachPoint) {
  RigidBody& striker = *manager->StrikerBody();
  const glm::vec3 above(1.0f, match::kCarryHeight, BaselineZ());
  const glm::vec3 down(1.0f, match::kRestHeight, BaselineZ());
  const platform::RoutineHandle handle =
      manager->StartRoutine(match::CarryThrough(engine(), striker.SelfRef<RigidBody>(), {above, down}));
  int frames = 0;
  bool wasAbove = false;
  while (manager->IsRoutineRunning(handle) && frames < 1000) {
    engine().RunFrame(GetParam().frameSeconds);
    ++frames;
    wasAbove = wasAbove || striker.GetTransform().Position() == above;
  }
  EXPECT_TRUE(wasAbove);
  EXPECT_EQ(striker.GetTransform().Position(), down);
  EXPECT_LE(frames, GetParam().maxFrames);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, Approach,
                         ::testing::Values(ApproachCase{"SixtyAFrame", 1.0f / 60.0f, 60},
                                           // From 0.1 s a frame the whole way is covered at once.
                                           ApproachCase{"TenAFrame", 0.1f, 2}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- A whole turn of the computer ---------------------------------------------------------------

TEST_F(BotTable, BotStrikePlaysTheRecordFromItsSpotAndEmptiesTheLists) {
  Board().forceAccuracy = 100.0f;
  Board().sweepOffset = 0.5f;
  RigidBody& white = Put("WhitePuck1", 0.8f, -0.4f);
  ASSERT_TRUE(RunRoutine(opponent->SearchShots(*manager)));
  std::optional<bot::SweepData2> best = manager->GetBestShot();
  ASSERT_TRUE(best.has_value());
  EXPECT_EQ(best->hit.body.Get(), &white);
  RigidBody& striker = *manager->StrikerBody();
  ASSERT_TRUE(RunRoutine(manager->BotStrike(*best), 5.0));
  EXPECT_LT(glm::distance(striker.GetTransform().Position(), best->strikerPos), 1e-4f);
  EXPECT_EQ(striker.Constraints(), platform::physics::Constraints::kFree);
  // The push acts in the next fixed steps: the striker leaves its spot along the record's direction.
  engine().RunFrame(1.0f / 60.0f);
  engine().RunFrame(1.0f / 60.0f);
  const glm::vec3 moved = striker.GetTransform().Position() - best->strikerPos;
  ASSERT_GT(glm::length(moved), 0.0f);
  EXPECT_GT(glm::dot(glm::normalize(moved), best->to), 0.99f) << moved.x << " " << moved.z;
  EXPECT_TRUE(manager->sweepData2s.empty());
  EXPECT_TRUE(manager->sweepData3s.empty());
  EXPECT_TRUE(manager->primarySweeps.empty());
}

TEST_F(BotTable, TheLastResortGoesDownBesideAPuckLyingOnTheSpot) {
  // As in a soak board (seed 192, board 1): a puck on the baseline just off the opponent's spot.
  // Lowered onto it the striker drove it down through the playing surface.
  Put("WhitePuck1", 0.8f, -0.4f);
  RigidBody& blocker = Put("BlackPuck2", BotSpot().x - 0.197f, BaselineZ() - 0.023f);
  const bot::SweepData3 shot = opponent->LastResortShot(*manager);
  ASSERT_TRUE(manager->IsPosOccupied(shot.strikerPos));
  RigidBody& striker = *manager->StrikerBody();
  glm::vec3 down{0.0f};
  const auto landed = [&] {
    down = striker.GetTransform().Position();
    return striker.Constraints() == platform::physics::Constraints::kFree;
  };
  manager->StartRoutine(opponent->PlayShot(*manager, shot));
  ASSERT_TRUE(RunUntil(landed, 10.0));
  EXPECT_NEAR(down.z, BaselineZ(), 1e-4f);
  EXPECT_NEAR(down.y, match::kRestHeight, 1e-4f);
  EXPECT_FALSE(manager->IsPosOccupied(down)) << "put down at x " << down.x;
  // Through the rest and the stroke the puck stays on the surface.
  (void)RunUntil([] { return false; }, 3.0);  // three seconds of play
  EXPECT_GT(blocker.GetTransform().Position().y, match::kRestHeight - 0.05f);
}

TEST(ComputerTurn, TheSearchEndsInAStrokeAndTheMatchGoesOn) {
  using nlohmann::json;
  const json scenario = {{"seed", 3},
                         {"setup",
                          {{"turn", "BotTurn"},
                           {"previousTurn", "BotTurn"},
                           {"botPucksTag", {"WhitePuck", "RedPuck"}},
                           {"playerPucksTag", {"BlackPuck", "RedPuck"}},
                           {"isBreak", false},
                           {"isBreakComplete", true}}},
                         {"strokes", {{{"computer", true}}}},
                         {"until", {{"strokes", 1}}}};
  const auto run = match_test::RunScenario(scenario);
  ASSERT_EQ(run.exitCode, 0);
  const auto strokes = run.Of("stroke");
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0]["turn"], "BotTurn");
  EXPECT_EQ(run.Of("rest").size(), 1u);
}

// ---- The hand-over of a finished stroke ---------------------------------------------------------

/// What the match reports while a test plays one stroke.
struct HeardStrokes : match::MatchObserver {
  void OnStroke(const std::string& turn) override { strokes.push_back(turn); }
  void OnRest() override { ++rests; }
  std::vector<std::string> strokes;
  int rests = 0;
};

/// The stroke a case plays, from the fixture's table; false if it could not be played.
using PlayStroke = std::function<bool(BotTable&)>;

struct HandOverCase {
  const char* name;
  const char* turn;  // the side that strokes
  PlayStroke play;
  friend void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }
};

class HandOver : public BotTable, public ::testing::WithParamInterface<HandOverCase> {
 public:
  /// The fixture's members for the case's stroke.
  modes::PracticeManager& Controller() { return *manager; }
  bot::ComputerOpponent& Opponent() { return *opponent; }
  using BotTable::Put;
  using BotTable::RunRoutine;

 protected:
  void SetUp() override {
    BotTable::SetUp();
    if (HasFatalFailure())
      return;
    engine().ProvideService<match::MatchObserver>(&heard);
  }
  void TearDown() override {
    engine().ProvideService<match::MatchObserver>(nullptr);
    BotTable::TearDown();
  }

  HeardStrokes heard;
};

/// Leaves a candidate in each of the opponent's lists, as a search cut short would.
void LeaveStaleCandidates(match::GameManager& manager) {
  manager.primarySweeps.emplace_back();
  manager.sweepData2s.emplace_back();
  manager.sweepData3s.emplace_back();
}

/// Searches the table with one own puck on it, the way the opponent's turn begins.
bool SearchWithOnePuck(HandOver& table) {
  table.Put("WhitePuck1", 0.8f, -0.4f);
  return table.RunRoutine(table.Opponent().SearchShots(table.Controller()));
}

TEST_P(HandOver, EveryStrokeIsReportedOnceStartsItsRestAndDropsTheCandidates) {
  Board().forceAccuracy = 100.0f;
  Board().sweepOffset = 0.5f;
  manager->turn = GetParam().turn;
  ASSERT_TRUE(GetParam().play(*this));
  EXPECT_EQ(heard.strokes, std::vector<std::string>{GetParam().turn});
  EXPECT_TRUE(manager->sweepData2s.empty());
  EXPECT_TRUE(manager->sweepData3s.empty());
  EXPECT_TRUE(manager->primarySweeps.empty());
  // The hand-over alone started the wait for rest: nothing else of the match is running.
  EXPECT_EQ(heard.rests, 0);
  EXPECT_TRUE(RunUntil([&] { return heard.rests > 0; }, 40.0));
  EXPECT_EQ(heard.strokes.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, HandOver,
    ::testing::Values(
        HandOverCase{"PlayersStroke", match::kPlayerTurn,
                     [](BotTable& table) {
                       auto& fixture = static_cast<HandOver&>(table);
                       modes::PracticeManager& manager = fixture.Controller();
                       LeaveStaleCandidates(manager);
                       auto* slider =
                           manager.speedSlider.Get()->GetComponentInChildren<platform::ui::Slider>(true);
                       if (slider == nullptr)
                         return false;
                       slider->SetValue(3000.0f);
                       manager.PlayerStrike();
                       return true;
                     }},
        HandOverCase{"StrikerDroppedIntoAPocket", match::kPlayerTurn,
                     [](BotTable& table) {
                       modes::PracticeManager& manager = static_cast<HandOver&>(table).Controller();
                       LeaveStaleCandidates(manager);
                       manager.DropStrikerIntoPocket(2);
                       return true;
                     }},
        HandOverCase{"OpeningBreak", match::kBotTurn,
                     [](BotTable& table) {
                       auto& fixture = static_cast<HandOver&>(table);
                       LeaveStaleCandidates(fixture.Controller());
                       return fixture.RunRoutine(fixture.Controller().BotBreak(), 10.0);
                     }},
        HandOverCase{"StrokeGivenFromOutside", match::kBotTurn,
                     [](BotTable& table) {
                       auto& fixture = static_cast<HandOver&>(table);
                       LeaveStaleCandidates(fixture.Controller());
                       match::ScriptedStroke stroke;
                       stroke.angle = 90.0f;
                       stroke.strength = 3000.0f;
                       return fixture.RunRoutine(fixture.Controller().PlayScriptedBotStroke(stroke), 10.0);
                     }},
        HandOverCase{"ChosenChainShot", match::kBotTurn,
                     [](BotTable& table) {
                       auto& fixture = static_cast<HandOver&>(table);
                       if (!SearchWithOnePuck(fixture))
                         return false;
                       const std::optional<bot::SweepData2> best = fixture.Controller().GetBestShot();
                       return best && fixture.RunRoutine(fixture.Controller().BotStrike(*best), 10.0);
                     }},
        HandOverCase{"LastResortShot", match::kBotTurn,
                     [](BotTable& table) {
                       auto& fixture = static_cast<HandOver&>(table);
                       if (!SearchWithOnePuck(fixture))
                         return false;
                       const bot::SweepData3 shot = fixture.Opponent().LastResortShot(fixture.Controller());
                       return fixture.RunRoutine(fixture.Controller().BotStrike2(shot), 10.0);
                     }}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- A striker without the computer opponent ----------------------------------------------------

/// Awaits every routine the controller forwards to the opponent, one after the other.
platform::Routine EveryOpponentRoutine(match::GameManager& manager, bot::SweepData2 chain,
                                       bot::SweepData3 aimed) {
  co_await manager.BotBreak();
  co_await manager.Sweep();
  co_await manager.BotStrike(std::move(chain));
  co_await manager.BotStrike2(std::move(aimed));
  co_await manager.PlayScriptedBotStroke(match::ScriptedStroke{});
}

TEST_F(BotTable, WithoutTheOpponentOnTheStrikerItsOperationsPlayNothing) {
  Board().forceAccuracy = 100.0f;
  Board().sweepOffset = 0.5f;
  Put("WhitePuck1", 0.8f, -0.4f);
  ASSERT_TRUE(RunRoutine(opponent->SearchShots(*manager)));
  const std::optional<bot::SweepData2> best = manager->GetBestShot();
  ASSERT_TRUE(best.has_value());
  const bot::SweepData3 aimed = opponent->LastResortShot(*manager);
  opponent->Remove();
  opponent = nullptr;
  engine().RunFrame(1.0f / 60.0f);
  ASSERT_EQ(manager->Opponent(), nullptr);

  HeardStrokes heard;
  engine().ProvideService<match::MatchObserver>(&heard);
  RigidBody& striker = *manager->StrikerBody();
  const glm::vec3 before = striker.GetTransform().Position();
  // The candidates are still there, but no one chooses among them.
  EXPECT_FALSE(manager->GetBestShot().has_value());
  // Every routine ends at once.
  EXPECT_TRUE(RunRoutine(EveryOpponentRoutine(*manager, *best, aimed), 0.05));
  engine().ProvideService<match::MatchObserver>(nullptr);
  EXPECT_TRUE(heard.strokes.empty());
  EXPECT_EQ(striker.GetTransform().Position(), before);
  EXPECT_FALSE(manager->sweepData2s.empty());
}

}  // namespace
}  // namespace bot_test
