// The opponent's shot search on a real table: the direction fans, the chain test that turns them
// into shots, and how the whole search spreads its work over frames and puts the table back.

#include "bot/shot_search.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "bot_table.hpp"
#include "match/rack.hpp"
#include "match/tags.hpp"
#include "platform/physics_scene/collider.hpp"

namespace bot_test {
namespace {

using bot::ShotSearch;
using enum bot::ShotKind;

// ---- Direction fans -----------------------------------------------------------------------------

struct FanCase {
  const char* name;
  int sweepAngle;
  float distance;             // centre to centre, dummy striker to puck
  std::vector<float> upward;  // the first offsets (degrees from the puck's centre line) recorded
  std::vector<float> downward;
};

void PrintTo(const FanCase& c, std::ostream* os) {
  *os << c.name;
}

class Fans : public BotTable, public ::testing::WithParamInterface<FanCase> {};

TEST_P(Fans, StepFromThePucksCentreLineAndTurnFurtherAfterANearContact) {
  const FanCase& c = GetParam();
  SearchRig rig(*this, *manager, c.sweepAngle);
  const glm::vec3 spot = BotSpot();
  RigidBody& target = Put("WhitePuck1", spot.x + 0.3f, spot.z - std::sqrt(c.distance * c.distance - 0.09f));
  rig.search->EnterSearchState();
  RigidBody& dummy = Dummy();
  const float theta0 =
      ShotSearch::DirectionAngle(dummy.GetTransform().Position(), target.GetTransform().Position());

  rig.search->Fan(dummy, target, true, theta0, static_cast<float>(c.sweepAngle));
  const std::vector<float> up = rig.RecordedOffsets(theta0);
  const size_t downFrom = rig.primarySweeps.size();
  rig.search->Fan(dummy, target, true, theta0 - 1.0f, -static_cast<float>(c.sweepAngle));
  const std::vector<float> down = rig.RecordedOffsets(theta0, downFrom);

  ASSERT_GE(up.size(), c.upward.size());
  ASSERT_GE(down.size(), c.downward.size());
  EXPECT_EQ(std::vector<float>(up.begin(), up.begin() + static_cast<long>(c.upward.size())), c.upward);
  EXPECT_EQ(std::vector<float>(down.begin(), down.begin() + static_cast<long>(c.downward.size())),
            c.downward);
  // Every direction that meets the puck first is kept, and the two fans meet without a gap.
  EXPECT_EQ(rig.sweepData3s.size(), rig.primarySweeps.size());
  const float halfWidth = glm::degrees(std::asin((0.21f + 0.16f) / c.distance));
  EXPECT_GE(up.back(), halfWidth - 2.0f * static_cast<float>(c.sweepAngle) - 1.0f);
  EXPECT_LE(down.back(), -(halfWidth - 2.0f * static_cast<float>(c.sweepAngle) - 1.0f));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fans,
    ::testing::Values(FanCase{"OneDegree", 1, 2.5f, {0, 1, 2, 3}, {-1, -2, -3}},
                      FanCase{"TwoDegrees", 2, 2.5f, {0, 2, 4}, {-1, -3, -5}},
                      // A contact nearer than 0.2 adds a degree to the one-degree fan only.
                      FanCase{"OneDegreeNear", 1, 0.45f, {0, 2, 4}, {-1, -3, -5}},
                      FanCase{"TwoDegreesNear", 2, 0.45f, {0, 2, 4}, {-1, -3, -5}}),
    [](const auto& param) { return std::string(param.param.name); });

struct BlockedCase {
  const char* name;
  int blockedLimit;
};

void PrintTo(const BlockedCase& c, std::ostream* os) {
  *os << c.name;
}

class HiddenPuck : public BotTable, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(HiddenPuck, EachFanGivesUpAfterItsLimitOfBlockedDirections) {
  SearchRig rig(*this, *manager);
  rig.settings.blockedLimit = GetParam().blockedLimit;
  rig.search.emplace(
      manager->Physics(), opponent->SearchTableOf(*manager), rig.settings,
      bot::ShotLists{&rig.primarySweeps, &rig.sweepData2s, &rig.sweepData3s, &manager->botPucksTag},
      rig.stats);
  // A puck right in front of the dummy striker covers some 55 degrees to each side of the line to
  // the puck behind it.
  const glm::vec3 spot = BotSpot();
  Put("BlackPuck1", spot.x, spot.z - 0.45f);
  RigidBody& target = Put("WhitePuck1", spot.x, spot.z - 2.0f);
  rig.search->EnterSearchState();
  RigidBody& dummy = Dummy();
  const float theta0 =
      ShotSearch::DirectionAngle(dummy.GetTransform().Position(), target.GetTransform().Position());
  EXPECT_EQ(rig.search->Fan(dummy, target, true, theta0, 1.0f), GetParam().blockedLimit);
  EXPECT_EQ(rig.search->Fan(dummy, target, true, theta0 - 1.0f, -1.0f), GetParam().blockedLimit);
  EXPECT_TRUE(rig.primarySweeps.empty());
  EXPECT_TRUE(rig.sweepData3s.empty());
}

INSTANTIATE_TEST_SUITE_P(Limits, HiddenPuck,
                         ::testing::Values(BlockedCase{"Game", 15}, BlockedCase{"TestBench", 20}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(BotTable, AFanWhoseFirstDirectionMeetsARailEndsAtOnce) {
  SearchRig rig(*this, *manager);
  const glm::vec3 spot = BotSpot();
  // A puck held beyond the right rail: the line to it meets the rail first.
  RigidBody& target = Put("WhitePuck1", 6.0f, spot.z);
  rig.search->EnterSearchState();
  RigidBody& dummy = Dummy();
  dummy.GetTransform().SetPosition({EndX(), match::kRestHeight, spot.z});
  const float theta0 =
      ShotSearch::DirectionAngle(dummy.GetTransform().Position(), target.GetTransform().Position());
  EXPECT_EQ(rig.search->Fan(dummy, target, true, theta0, 1.0f), 1);
  EXPECT_TRUE(rig.primarySweeps.empty());
}

TEST_F(BotTable, EveryColourIsAimedAtButOnlyOwnPucksArePocketAimed) {
  SearchRig rig(*this, *manager);
  const glm::vec3 spot = BotSpot();
  RigidBody& black = Put("BlackPuck1", spot.x - 1.0f, spot.z - 2.0f);
  RigidBody& white = Put("WhitePuck1", spot.x + 1.0f, spot.z - 2.0f);
  rig.search->EnterSearchState();
  RigidBody& dummy = Dummy();
  const glm::vec3 d = dummy.GetTransform().Position();
  const float toBlack = ShotSearch::DirectionAngle(d, black.GetTransform().Position());
  rig.search->Fan(dummy, black, false, toBlack, 1.0f);
  EXPECT_GT(rig.primarySweeps.size(), 3u);
  EXPECT_TRUE(rig.sweepData3s.empty());
  const size_t before = rig.primarySweeps.size();
  rig.search->Fan(dummy, white, true, ShotSearch::DirectionAngle(d, white.GetTransform().Position()), 1.0f);
  EXPECT_EQ(rig.sweepData3s.size(), rig.primarySweeps.size() - before);
  for (const bot::SweepData3& record : rig.sweepData3s) {
    EXPECT_EQ(record.puck.Get(), &white.GetObject());
    EXPECT_EQ(record.pocketDist, 0.0f);
    EXPECT_EQ(record.pocketDir, glm::vec3(0.0f));
  }
}

// ---- The chain test -----------------------------------------------------------------------------

/// The dummy striker at `from` swept straight at `puck`'s centre: the record the fans would make.
bot::PrimarySweep StraightAt(ShotSearch& search, RigidBody& dummy, glm::vec3 from, RigidBody& puck) {
  dummy.GetTransform().SetPosition(from);
  const glm::vec3 dir = glm::normalize(puck.GetTransform().Position() - from);
  const std::optional<platform::PhysicsHit> hit =
      dummy.GetEngine().FindService<platform::PhysicsSystem>()->SweepTest(dummy, dir);
  EXPECT_TRUE(hit && hit->body.Get() == &puck);
  (void)search;
  return bot::PrimarySweep(from, dir, hit ? *hit : bot::RayHit{});
}

struct ChainCase {
  const char* name;
  const char* first;                  // the puck the striker meets
  const char* second;                 // a puck further along the same line, or nullptr
  std::optional<bot::ShotKind> kind;  // the record expected (none: no record)
};

void PrintTo(const ChainCase& c, std::ostream* os) {
  *os << c.name;
}

class ChainTest : public BotTable, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainTest, KeepsOnlyChainsThatEndWithAnOwnPuckInAPocket) {
  const ChainCase& c = GetParam();
  SearchRig rig(*this, *manager);
  // Everything on the line from the striker's spot to pocket 0 (at the player's end).
  const glm::vec3 from(0.0f, match::kRestHeight, BaselineZ());
  const glm::vec3 pocket = PocketAt(0);
  const glm::vec3 line = glm::normalize(pocket - from);
  const float length = glm::distance(pocket, from);
  RigidBody& first = Put(c.first, from.x + line.x * length * 0.35f, from.z + line.z * length * 0.35f);
  if (c.second != nullptr)
    Put(c.second, from.x + line.x * length * 0.6f, from.z + line.z * length * 0.6f);
  rig.search->EnterSearchState();
  const bot::PrimarySweep ps = StraightAt(*rig.search, Dummy(), from, first);
  Dummy().GetObject().SetActive(false);
  rig.search->Chain(ps);
  if (!c.kind) {
    EXPECT_TRUE(rig.sweepData2s.empty());
    return;
  }
  ASSERT_EQ(rig.sweepData2s.size(), 1u);
  const bot::SweepData2& shot = rig.sweepData2s.front();
  EXPECT_EQ(shot.hitCount, c.kind);
  EXPECT_EQ(shot.strikerPos, ps.strikerPos);
  EXPECT_EQ(shot.to, ps.to);
  const bot::RayHit& last = c.kind == kDirect ? shot.hit2 : shot.hit3;
  ASSERT_NE(last.collider.Get(), nullptr);
  EXPECT_EQ(last.collider.Get()->GetObject().Tag(), match::tags::kPocket);
  EXPECT_EQ(shot.hit4.collider.Get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, ChainTest,
    ::testing::Values(ChainCase{"OwnPuckStraightIn", "WhitePuck1", nullptr, kDirect},
                      ChainCase{"OpponentsPuckStraightIn", "BlackPuck1", nullptr, std::nullopt},
                      ChainCase{"ThroughTheOpponentsPuckIntoAnOwnOne", "BlackPuck1", "WhitePuck1",
                                kCombination},
                      ChainCase{"ThroughAnOwnPuckIntoAnotherOwnOne", "WhitePuck2", "RedPuck", kCombination},
                      ChainCase{"IntoTheOpponentsPuck", "WhitePuck1", "BlackPuck1", std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

/// x of the left rail's inner face, at piece height.
float LeftRailFace(platform::PhysicsSystem& physics) {
  const auto hit = physics.RayCast({0.0f, match::kRestHeight, 0.0f}, {-1.0f, 0.0f, 0.0f}, 100.0f,
                                   {.includeTriggers = false});
  return hit ? hit->point.x : -3.8f;
}

struct ReboundCase {
  const char* name;
  float gap;   // how far the puck travels before it meets the left rail
  float wide;  // how far the rebound's line passes beside the pocket's centre
  bool found;
};

void PrintTo(const ReboundCase& c, std::ostream* os) {
  *os << c.name;
}

class Rebound : public BotTable, public ::testing::WithParamInterface<ReboundCase> {};

/// The travel toward the left rail that makes the search draw its rebound from `atRail` (the puck's
/// centre against the rail) through `target`: the way in is measured from the back of the puck,
/// where the striker meets it, to its contact with the rail, then mirrored and stretched 1.7 along
/// the rail.
glm::vec3 TravelIntoTheLeftRail(glm::vec3 atRail, glm::vec3 target, float gap, float radius) {
  const glm::vec3 out = target - atRail;
  const glm::vec3 in = glm::normalize(glm::vec3(-out.x, 0.0f, out.z / 1.7f));
  // The way in is (gap + radius) x travel - radius x the rail's normal (+x); solve its length s.
  const float reach = gap + radius;
  const float s = -radius * in.x + std::sqrt(radius * radius * in.x * in.x - radius * radius + reach * reach);
  return (s * in + glm::vec3(radius, 0.0f, 0.0f)) / reach;
}

TEST_P(Rebound, FollowsThePuckOffTheRailStretchedAlongItIntoThePocketsMouth) {
  const ReboundCase& c = GetParam();
  SearchRig rig(*this, *manager);
  // Off the left rail across the board into pocket 1, at the player's end on the right.
  const glm::vec3 pocket = PocketAt(1);
  ASSERT_GT(pocket.x, 0.0f);
  const float face = LeftRailFace(manager->Physics());
  const glm::vec3 atRail(face + 0.16f, match::kRestHeight, -0.5f);
  const glm::vec3 toPocket = glm::normalize(pocket - atRail);
  const glm::vec3 target = pocket + c.wide * glm::vec3(-toPocket.z, 0.0f, toPocket.x);
  const glm::vec3 along = TravelIntoTheLeftRail(atRail, target, c.gap, 0.16f);
  const glm::vec3 start = atRail - along * c.gap;
  RigidBody& puck = Put("WhitePuck1", start.x, start.z);
  rig.search->EnterSearchState();
  const bot::PrimarySweep ps = StraightAt(*rig.search, Dummy(), start - along * 0.6f, puck);
  Dummy().GetObject().SetActive(false);
  rig.search->Chain(ps);
  if (!c.found) {
    EXPECT_TRUE(rig.sweepData2s.empty());
    return;
  }
  ASSERT_EQ(rig.sweepData2s.size(), 1u);
  const bot::SweepData2& shot = rig.sweepData2s.front();
  EXPECT_EQ(shot.hitCount, kRebound);
  ASSERT_NE(shot.hit2.collider.Get(), nullptr);
  EXPECT_EQ(shot.hit2.collider.Get()->GetObject().Tag(), match::tags::kBoardBorder);
  EXPECT_NEAR(shot.hit2.distance, c.gap, 0.01f);
  EXPECT_NEAR(shot.hit2.normal.x, 1.0f, 1e-4f);
  // The board's own pocket 1 takes it, at its mouth on the hole's axis.
  ASSERT_NE(shot.hit3.collider.Get(), nullptr);
  const platform::Collider* mouth = shot.hit3.collider.Get();
  EXPECT_EQ(mouth->GetObject().Tag(), match::tags::kPocket);
  const glm::vec3 mouthAt = mouth->GetTransform().Position();
  EXPECT_LT(glm::distance(glm::vec2(mouthAt.x, mouthAt.z), glm::vec2(pocket.x, pocket.z)), 1e-4f);
  // The rebound leaves the rail as the mirror image of the way in, its run along the rail (z)
  // lengthened by 1.7: a cast along that direction meets the mouth exactly where the record did.
  glm::vec3 out = shot.hit2.point - ps.hit.point;
  out.x = -out.x;
  out.z *= 1.7f;
  const auto expected =
      manager->Physics().SphereCast(shot.hit2.point + shot.hit2.normal * 0.16f, 0.16f, out, 30.0f);
  ASSERT_TRUE(expected.has_value());
  EXPECT_NEAR(shot.hit3.distance, expected->distance, 1e-3f);
}

// The line must reach the mouth as a pocketed puck's would. It comes in 22 degrees off the
// pocket's diagonal, where what goes in passes a little to the far side of the centre (the near
// guard stands 0.14 from a line through the centre); two or three tenths beside it meets a guard or a
// pocket's back instead.
INSTANTIATE_TEST_SUITE_P(Gaps, Rebound,
                         ::testing::Values(ReboundCase{"FarFromTheRail", 1.4f, 0.05f, true},
                                           ReboundCase{"ThreeTenthsWide", 1.4f, 0.3f, false},
                                           ReboundCase{"TwoTenthsWideTheOtherWay", 1.4f, -0.2f, false},
                                           ReboundCase{"WithinTwoTenthsOfTheRail", 0.15f, 0.05f, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- The whole search -----------------------------------------------------------------------------

/// Snapshots the search's counters at every render: the work done between two frames.
class FrameProbe : public platform::Subsystem {
 public:
  explicit FrameProbe(const bot::SearchStats& watched) : stats(watched) {}
  void Render(platform::Engine& /*engine*/) override {
    if (!stats.running && !seen)
      return;
    seen = true;
    maxFans = std::max(maxFans, stats.pucksFanned - lastFans);
    maxChains = std::max(maxChains, stats.chainTests - lastChains);
    lastFans = stats.pucksFanned;
    lastChains = stats.chainTests;
    if (stats.running) {
      ++framesSearching;
      if (onSearchFrame)
        onSearchFrame();
    }
  }
  const bot::SearchStats& stats;
  bool seen = false;
  int maxFans = 0;
  int maxChains = 0;
  int lastFans = 0;
  int lastChains = 0;
  int framesSearching = 0;
  std::function<void()> onSearchFrame;
};

TEST_F(BotTable, AFullRackIsSearchedAtMostFivePucksAndAHundredChainsAFrame) {
  Board().sweepOffset = 0.6f;  // a few baseline positions are enough here
  const glm::vec3 centre = manager->allPucks.Get()->GetTransform().Position();
  const std::vector<RigidBody*> pucks = manager->PuckBodies(true);
  ASSERT_EQ(pucks.size(), 19u);
  for (size_t i = 0; i < pucks.size(); ++i) {
    const glm::vec3 at = centre + match::RackPlace(i);
    Put(pucks[i]->GetObject().Name(), at.x, at.z);
  }
  FrameProbe probe(manager->searchStats);
  engine().AddSubsystem(probe);
  ASSERT_TRUE(RunRoutine(opponent->SearchShots(*manager)));
  engine().RemoveSubsystem(probe);

  const bot::SearchStats& stats = manager->searchStats;
  EXPECT_GT(stats.freePositions, 0);
  EXPECT_EQ(stats.pucksFanned, 19 * stats.freePositions);
  EXPECT_GT(manager->primarySweeps.size(), 100u);
  EXPECT_EQ(stats.chainTests, static_cast<int>(manager->primarySweeps.size()));
  EXPECT_LE(probe.maxFans, 5);
  EXPECT_LE(probe.maxChains, 100);
  EXPECT_LE(stats.longestSliceFans, 5);
  EXPECT_LE(stats.longestSliceChains, 100);
  // Waits: one at the set-up; per free position one of 0.02 s and three before the 6th, 11th and
  // 16th puck; one at the end of the scan; one before every 100th record of the chain test.
  const int records = static_cast<int>(manager->primarySweeps.size());
  EXPECT_EQ(stats.waits, 1 + stats.freePositions * 4 + 1 + records / 100);
}

TEST_F(BotTable, TheTableIsInItsSearchStateWhileSearchingAndBackAfter) {
  Board().sweepOffset = 1.0f;
  const glm::vec3 spot = BotSpot();
  RigidBody& white = Put("WhitePuck1", spot.x + 0.5f, 0.0f);
  RigidBody& black = Put("BlackPuck1", spot.x - 0.5f, 0.0f);
  Object* surface = manager->mainBoard.Get();
  auto* surfaceCollider = surface->GetComponent<platform::Collider>();
  FrameProbe probe(manager->searchStats);
  int checked = 0;
  probe.onSearchFrame = [&] {
    ++checked;
    EXPECT_EQ(white.Constraints(), platform::physics::Constraints::kFrozen);
    EXPECT_EQ(black.Constraints(), platform::physics::Constraints::kFrozen);
    EXPECT_EQ(Dummy().Constraints(), platform::physics::Constraints::kFrozen);
    EXPECT_FALSE(surfaceCollider->Enabled());
    EXPECT_FALSE(manager->boardBottom.Get()->ActiveSelf());
    EXPECT_TRUE(manager->dummyPockets.Get()->ActiveSelf());
  };
  engine().AddSubsystem(probe);
  ASSERT_TRUE(RunRoutine(opponent->SearchShots(*manager)));
  engine().RemoveSubsystem(probe);
  EXPECT_GT(checked, 2);
  EXPECT_EQ(white.Constraints(), platform::physics::Constraints::kFree);
  EXPECT_EQ(black.Constraints(), platform::physics::Constraints::kFree);
  EXPECT_TRUE(surfaceCollider->Enabled());
  EXPECT_TRUE(manager->boardBottom.Get()->ActiveSelf());
  EXPECT_FALSE(manager->dummyStriker.Get()->ActiveSelf());
  EXPECT_TRUE(manager->dummyPockets.Get()->ActiveSelf());  // hidden by the stroke, not the search
  EXPECT_FALSE(manager->primarySweeps.empty());
}

TEST_F(BotTable, BeforeTheOpeningIsCompleteThePucksAreLeftUpright) {
  match::PocketScript2::isBreakComplete = false;
  Board().sweepOffset = 1.0f;
  RigidBody& white = Put("WhitePuck1", 0.5f, 0.0f);
  ASSERT_TRUE(RunRoutine(opponent->SearchShots(*manager)));
  EXPECT_EQ(white.Constraints(), platform::physics::Constraints::kUpright);
}

TEST_F(BotTable, ABaselineCoveredFromEndToEndGivesNothingButTheLastResort) {
  // Pucks 0.7 apart along the opponent's baseline: every spot's striker circle touches one.
  const char* names[] = {"WhitePuck1", "WhitePuck2", "BlackPuck1", "BlackPuck2",
                         "WhitePuck3", "BlackPuck3", "WhitePuck4"};
  float x = StartX() + 0.2f;
  for (const char* name : names) {
    Put(name, x, BaselineZ());
    x += 0.7f;
  }
  ASSERT_TRUE(RunRoutine(opponent->SearchShots(*manager)));
  EXPECT_EQ(manager->searchStats.freePositions, 0);
  EXPECT_GT(manager->searchStats.positions, 0);
  EXPECT_TRUE(manager->primarySweeps.empty());
  EXPECT_FALSE(manager->GetBestShot().has_value());
  EXPECT_FALSE(opponent->ChoosePocketAimedShot(*manager).has_value());
  const bot::SweepData3 last = opponent->LastResortShot(*manager);
  EXPECT_EQ(last.puck.Get(), manager->dummyStriker.Get());
  EXPECT_EQ(last.pocketDist, 0.0f);
}

}  // namespace
}  // namespace bot_test
