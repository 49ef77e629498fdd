// The search's sweeps through a table that holds still are answered from the physics world's broad
// phase's leaves rather than by walking its tree (platform/physics/internal/sweep.cpp). These tests
// hold the search to what it finds with the tree: on random tables (pucks scattered, in touching
// clusters, and racked), the fans from several baseline spots and the chain test of every record
// they make give the same records, bit for bit, either way.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bot_table.hpp"
#include "match/rack.hpp"
#include "platform/physics/internal/plain_queries.hpp"

namespace bot_test {
namespace {

using platform::physics::internal::PlainQueries;

std::uint32_t Bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

bool SameVector(glm::vec3 a, glm::vec3 b) {
  return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}

bool SameHit(const bot::RayHit& a, const bot::RayHit& b) {
  return SameVector(a.point, b.point) && SameVector(a.normal, b.normal) &&
         Bits(a.distance) == Bits(b.distance) && a.collider.Get() == b.collider.Get() &&
         a.body.Get() == b.body.Get();
}

void ExpectSameRecords(const SearchRig& leaves, const SearchRig& tree, const std::string& what) {
  ASSERT_EQ(leaves.primarySweeps.size(), tree.primarySweeps.size()) << what;
  for (size_t i = 0; i < leaves.primarySweeps.size(); ++i) {
    const bot::PrimarySweep& a = leaves.primarySweeps[i];
    const bot::PrimarySweep& b = tree.primarySweeps[i];
    ASSERT_TRUE(SameHit(a.hit, b.hit) && SameVector(a.strikerPos, b.strikerPos) && SameVector(a.to, b.to))
        << what << ": primary record " << i;
  }
  ASSERT_EQ(leaves.sweepData3s.size(), tree.sweepData3s.size()) << what;
  for (size_t i = 0; i < leaves.sweepData3s.size(); ++i) {
    const bot::SweepData3& a = leaves.sweepData3s[i];
    const bot::SweepData3& b = tree.sweepData3s[i];
    ASSERT_TRUE(SameHit(a.hit, b.hit) && SameVector(a.to, b.to) && a.puck.Get() == b.puck.Get())
        << what << ": pocket-aimed record " << i;
  }
  ASSERT_EQ(leaves.sweepData2s.size(), tree.sweepData2s.size()) << what;
  for (size_t i = 0; i < leaves.sweepData2s.size(); ++i) {
    const bot::SweepData2& a = leaves.sweepData2s[i];
    const bot::SweepData2& b = tree.sweepData2s[i];
    ASSERT_TRUE(SameHit(a.hit, b.hit) && SameHit(a.hit2, b.hit2) && SameHit(a.hit3, b.hit3) &&
                SameVector(a.to, b.to) && a.hitCount == b.hitCount)
        << what << ": chain record " << i;
  }
}

/// The names of the nineteen pucks.
std::vector<std::string> PuckNames() {
  std::vector<std::string> names{"RedPuck"};
  for (int i = 1; i <= 9; ++i) {
    names.push_back("WhitePuck" + std::to_string(i));
    names.push_back("BlackPuck" + std::to_string(i));
  }
  return names;
}

class SearchAgreement : public BotTable {
 protected:
  /// A random table: `count` pucks scattered, or laid in touching clusters, or the rack.
  void RandomTable(std::mt19937& random, int layout) {
    for (platform::RigidBody* puck : manager->PuckBodies(true))
      puck->GetObject().SetActive(false);
    std::vector<std::string> names = PuckNames();
    std::shuffle(names.begin(), names.end(), random);
    std::uniform_real_distribution<float> across(-3.2f, 3.2f);
    std::uniform_real_distribution<float> turn(0.0f, 6.2831853f);
    const int count = std::uniform_int_distribution<int>(3, 19)(random);
    std::vector<glm::vec3> placed;
    const auto free = [&](glm::vec3 at) {
      if (std::abs(at.x) > 3.3f || std::abs(at.z) > 3.3f)
        return false;
      for (const glm::vec3& other : placed) {
        if (glm::distance(at, other) < 0.3199f)
          return false;
      }
      return true;
    };
    for (int n = 0; n < count; ++n) {
      glm::vec3 at(0.0f);
      bool found = false;
      for (int attempt = 0; attempt < 100 && !found; ++attempt) {
        if (layout == 2) {
          at = match::RackPlace(static_cast<size_t>(n));
        } else if (layout == 1 && !placed.empty()) {
          // Touching a puck laid before it: pieces that touch are met at once, all at 0.
          const float angle = turn(random);
          at = placed[std::uniform_int_distribution<size_t>(0, placed.size() - 1)(random)] +
               0.32f * glm::vec3(std::cos(angle), 0.0f, std::sin(angle));
        } else {
          at = glm::vec3(across(random), 0.0f, across(random));
        }
        found = layout == 2 || free(at);
      }
      if (!found)
        continue;
      Put(names[static_cast<size_t>(n)], at.x, at.z);
      placed.push_back(at);
    }
  }
};

TEST_F(SearchAgreement, FansAndChainsFindTheSameRecordsWithAndWithoutTheLeaves) {
  platform::physics::World& world = manager->Physics().World();
  std::mt19937 random(19);
  std::uniform_real_distribution<float> along(0.0f, 1.0f);
  const std::uint64_t answeredBefore = PlainQueries::LeafAnswers(world);
  int fans = 0;
  int records = 0;
  for (int table = 0; table < 60; ++table) {
    const int layout = table % 3;
    const int angle = table % 4 == 3 ? 2 : 1;
    RandomTable(random, layout);
    SearchRig leaves(*this, *manager, angle);
    SearchRig tree(*this, *manager, angle);
    leaves.search->EnterSearchState();
    for (int spot = 0; spot < 4; ++spot) {
      const float x = StartX() + (EndX() - StartX()) * along(random);
      Dummy().GetTransform().SetPosition({x, match::kRestHeight, BaselineZ()});
      for (platform::RigidBody* puck : manager->PuckBodies(false)) {
        const bool own = puck->GetObject().HasTag("WhitePuck") || puck->GetObject().HasTag("RedPuck");
        const float theta0 = bot::ShotSearch::DirectionAngle(Dummy().GetTransform().Position(),
                                                             puck->GetTransform().Position());
        for (const float step : {1.0f, -1.0f}) {
          const float start = step > 0.0f ? theta0 : theta0 - 1.0f;
          PlainQueries::UseLeaves(world, true);
          (void)leaves.search->Fan(Dummy(), *puck, own, start, step * static_cast<float>(angle));
          PlainQueries::UseLeaves(world, false);
          (void)tree.search->Fan(Dummy(), *puck, own, start, step * static_cast<float>(angle));
          ++fans;
        }
      }
    }
    const std::string what = "table " + std::to_string(table) + " layout " + std::to_string(layout);
    ExpectSameRecords(leaves, tree, what + " fans");
    if (HasFatalFailure())
      return;
    for (size_t n = 0; n < leaves.primarySweeps.size(); ++n) {
      PlainQueries::UseLeaves(world, true);
      leaves.search->Chain(leaves.primarySweeps[n]);
      PlainQueries::UseLeaves(world, false);
      tree.search->Chain(tree.primarySweeps[n]);
    }
    PlainQueries::UseLeaves(world, true);
    leaves.search->LeaveSearchState();
    records += static_cast<int>(leaves.primarySweeps.size() + leaves.sweepData2s.size());
    ExpectSameRecords(leaves, tree, what + " chains");
    if (HasFatalFailure())
      return;
  }
  // The leaves answered most sweeps, and the tables gave records of every kind to compare.
  EXPECT_GT(fans, 2000);
  EXPECT_GT(records, 10000);
  EXPECT_GT(PlainQueries::LeafAnswers(world) - answeredBefore, static_cast<std::uint64_t>(fans * 5));
}

TEST_F(SearchAgreement, SweepsOfOnePuckFollowItAsItIsMovedTurnedOffAndDestroyed) {
  // What the chain test does with each puck it follows, and what game code may do to the puck
  // meanwhile: every sweep answers as the single sweep test does at that moment.
  Put("WhitePuck1", 0.0f, 0.0f);
  Put("BlackPuck2", 1.1f, 0.4f);
  Put("BlackPuck3", -0.8f, 1.9f);
  RigidBody& puck = Puck("WhitePuck1");
  platform::PhysicsSystem& physics = manager->Physics();
  const platform::PhysicsQuery withTriggers{.includeTriggers = true};
  platform::BodySweeps sweeps = physics.SweepsOf(puck, withTriggers);
  const auto expectSameAsSweepTest = [&](const std::string& what) {
    for (int step = 0; step < 36; ++step) {
      const float angle = glm::radians(10.0f * static_cast<float>(step));
      const glm::vec3 dir(std::cos(angle), 0.0f, std::sin(angle));
      const std::optional<platform::PhysicsHit> fast = sweeps.Sweep(dir, 100.0f);
      const std::optional<platform::PhysicsHit> single = physics.SweepTest(puck, dir, 100.0f, withTriggers);
      ASSERT_EQ(fast.has_value(), single.has_value()) << what << " direction " << step;
      if (fast) {
        ASSERT_TRUE(SameHit(*fast, *single)) << what << " direction " << step;
      }
    }
  };
  expectSameAsSweepTest("where it was put");
  ASSERT_GT(sweeps.PreparedAnswers(), 0u);
  // Moved by its transform, as game code moves pieces: the sweeps start from its new place.
  puck.GetTransform().SetPosition({-2.0f, match::kRestHeight, -1.5f});
  expectSameAsSweepTest("moved");
  const std::optional<platform::PhysicsHit> toTheRail = sweeps.Sweep({-1.0f, 0.0f, 0.0f}, 100.0f);
  ASSERT_TRUE(toTheRail.has_value());
  EXPECT_LT(toTheRail->distance, 1.6f) << "swept from where it stood before the move";
  // Turned off, then destroyed: it meets nothing.
  puck.GetObject().SetActive(false);
  expectSameAsSweepTest("turned off");
  EXPECT_FALSE(sweeps.Sweep({1.0f, 0.0f, 0.0f}, 100.0f).has_value());
  puck.GetObject().Remove();
  manager->GetEngine().RunFrame(1.0f / 60.0f);
  EXPECT_EQ(sweeps.Body(), nullptr);
  EXPECT_FALSE(sweeps.Sweep({1.0f, 0.0f, 0.0f}, 100.0f).has_value());
}

}  // namespace
}  // namespace bot_test
