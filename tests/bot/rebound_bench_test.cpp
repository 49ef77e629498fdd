// The rebound test bench: its choice, its push, and a table on which it finds nothing to play.

#include <gtest/gtest.h>

#include "bot/force_model.hpp"
#include "bot/striker_test.hpp"
#include "bot_table.hpp"

namespace bot_test {
namespace {

using bot::StrikerTest;
using bot::SweepData2;
using enum bot::ShotKind;

/// A record of the given kind whose push turns `cut` degrees away from the stroke.
SweepData2 Record(bot::ShotKind kind, float cut) {
  const glm::vec3 to(0.0f, 0.0f, -1.0f);
  bot::RayHit hit;
  const float push = glm::radians(-90.0f + cut);
  hit.normal = -glm::vec3(std::cos(push), 0.0f, std::sin(push));
  hit.distance = 1.0f;
  return SweepData2({}, to, hit, {}, {}, {}, kind);
}

TEST(ReboundBench, PlaysOnlyReboundsTheFullestFirst) {
  StrikerTest bench;
  bench.sweepData2s = {Record(kDirect, 2.0f),   Record(kRebound, 30.0f), Record(kCombination, 1.0f),
                       Record(kRebound, 12.0f), Record(kRebound, 12.0f), Record(kRebound, 85.0f)};
  const std::optional<SweepData2> best = bench.GetBestShot();
  ASSERT_TRUE(best.has_value());
  EXPECT_EQ(best->hitCount, kRebound);
  EXPECT_NEAR(bot::CutAngle(best->to, best->hit.normal), 12.0f, 1e-3f);
  bench.sweepData2s = {Record(kDirect, 2.0f), Record(kCombination, 1.0f)};
  EXPECT_FALSE(bench.GetBestShot().has_value());
}

TEST(ReboundBench, ItsPushUsesItsOwnCurveForEveryLeg) {
  StrikerTest bench;
  SweepData2 shot = Record(kRebound, 0.0f);
  shot.hit.distance = 2.0f;
  shot.hit2.distance = 3.0f;
  shot.hit2.normal = shot.hit.normal;
  shot.hit3.distance = 1.0f;
  const auto pb = [&](double d) { return bench.a + bench.b * d + bench.c * d * d; };
  const double fs = bot::RoundTo50(1.5 * pb(2.0));
  const double f2 = bot::RoundTo50(0.6 * pb(3.0));
  const double f3 = bot::RoundTo50(0.6 * pb(1.0));
  const StrikerTest::Hit4Strength s = bench.StrengthOf(shot, 1.5f, 0.6f);
  // ρ1 = 1.5 and ρ2 = 1/3: no distance factor; full contacts: no cut factor.
  EXPECT_FLOAT_EQ(s.rho1, 1.5f);
  EXPECT_NEAR(s.rho2, 1.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(s.alpha1, 0.0f, 1e-3f);
  EXPECT_NEAR(s.strength, (fs + f2) + (f2 + f3), 0.01);
}

class ReboundBenchTable : public BotTable {
 protected:
  /// The bench on the playing striker, its references set as on a scene of its own.
  StrikerTest& AddBench() {
    Object& striker = manager->GetObject();
    striker.SetActive(false);
    auto& bench = striker.AddComponent<StrikerTest>();
    bench.dummyStriker = manager->dummyStriker;
    bench.dummyPockets = manager->dummyPockets;
    bench.allPucks = manager->allPucks;
    bench.boardBottom = manager->boardBottom;
    bench.mainBoard = manager->mainBoard;
    bench.boundaries = manager->boundaries;
    bench.playerRegion = manager->playerRegion;
    bench.botRegion = manager->botRegion;
    striker.SetActive(true);
    return bench;
  }
};

TEST_F(ReboundBenchTable, WithoutTheRedItFindsNothingAndDoesNotStrike) {
  Put("WhitePuck1", 1.0f, 0.0f);
  Put("BlackPuck1", -1.0f, -1.0f);
  StrikerTest& bench = AddBench();
  EXPECT_EQ(bench.botPucksTag, std::vector<std::string>{"RedPuck"});
  ASSERT_TRUE(RunUntil([&] { return bench.finished; }, 60.0));
  EXPECT_FALSE(bench.played.has_value());
  EXPECT_GT(bench.stats.freePositions, 0);
  EXPECT_GT(bench.primarySweeps.size(), 0u);  // it aimed at every puck, and found no rebound
  EXPECT_TRUE(bench.sweepData2s.empty());
  EXPECT_EQ(manager->StrikerBody()->Constraints(), platform::physics::Constraints::kFrozen);
  EXPECT_FLOAT_EQ(manager->StrikerBody()->GetTransform().Position().y, match::kCarryHeight);
}

}  // namespace
}  // namespace bot_test
