// A pair of objects that cannot move (static, frozen) keeps its contacts' last answer from one
// sub-step to the next instead of working them out again, as long as both stand where they stood.
// These tests hold a world that keeps them to one that works out every pair at every sub-step, as
// Bullet does: the same poses, velocities and contact events, bit for bit, at every step of a
// frozen spell (a rack frozen against itself and the rails, a frozen striker moved about it as the
// opponent's search moves its dummy, pucks set down anew) and of the break played after it.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/internal/plain_queries.hpp"
#include "test_scene.hpp"

namespace physics_test {
namespace {

using platform::physics::internal::PlainQueries;

struct StillCase {
  const char* name;
  unsigned seed;
  bool surfaceOff;    // the board's surface taken away while frozen (as the search does)
  bool someStayFree;  // every third puck stays free, resting against frozen ones
  int frozenSteps;    // longer than the sleeping time (25 steps) or shorter
};

const StillCase kCases[] = {
    {"SearchLike", 1, true, false, 60},          {"SearchLikeShort", 2, true, false, 12},
    {"MixedFreeAndFrozen", 3, false, true, 60},  {"FrozenOnTheSurface", 4, false, false, 40},
    {"SearchLikeOtherRack", 5, true, false, 45},
};

void PrintTo(const StillCase& c, std::ostream* out) {
  *out << c.name;
}

class StillContacts : public ::testing::TestWithParam<StillCase> {};

std::string CaseName(const ::testing::TestParamInfo<StillCase>& info) {
  return info.param.name;
}

void AddBits(std::vector<std::uint32_t>& trace, glm::vec3 value) {
  for (int axis = 0; axis < 3; ++axis) {
    trace.push_back(std::bit_cast<std::uint32_t>(value[axis]));
  }
}

// Plays the case in a fresh world and returns every body's state and every contact event of every
// step, as bits; `kept` receives how many still answers the world kept.
std::vector<std::uint32_t> Play(const StillCase& c, bool keep, std::uint64_t& kept) {
  World world;
  PlainQueries::KeepStillContacts(world, keep);
  const Table table = MakeTable(world);
  std::mt19937 random(c.seed);
  std::uniform_real_distribution<float> gap(0.0f, 0.004f);
  std::uniform_real_distribution<float> along(-3.0f, 3.0f);
  std::vector<BodyId> pucks;
  for (const glm::vec3& place : RackPlaces()) {
    // Some touch, some stand a hair apart.
    const float apart = gap(random);
    const float spread = apart < 0.002f ? 1.0f : 1.0f + apart;
    pucks.push_back(
        MakePuck(world, table, {place.x * spread, kRestY, place.z * spread}, Constraints::kUpright));
  }
  // Pucks against a rail and in a corner, touching the rails' boxes.
  const float wall = kHalfSize - kPuckRadius;
  pucks.push_back(MakePuck(world, table, {wall, kRestY, along(random)}, Constraints::kUpright));
  pucks.push_back(MakePuck(world, table, {along(random), kRestY, -wall}, Constraints::kUpright));
  pucks.push_back(MakePuck(world, table, {-wall, kRestY, -wall}, Constraints::kUpright));
  const BodyId striker = MakeStriker(world, table, {0.05f, kRestY, 2.6f}, Constraints::kUpright);

  std::vector<std::uint32_t> trace;
  const auto record = [&] {
    for (const BodyId body : pucks) {
      const Pose pose = world.GetPose(body);
      AddBits(trace, pose.position);
      AddBits(trace, {pose.rotation.x, pose.rotation.y, pose.rotation.z});
      AddBits(trace, world.GetLinearVelocity(body));
      AddBits(trace, world.GetAngularVelocity(body));
      trace.push_back(world.IsAwake(body) ? 1u : 0u);
    }
    AddBits(trace, world.GetPose(striker).position);
    for (const ContactEvent& event : world.ContactEvents()) {
      trace.push_back(event.self.collider.index);
      trace.push_back(event.other.collider.index);
      AddBits(trace, event.point);
      AddBits(trace, event.normal);
      AddBits(trace, event.impulse);
    }
    trace.push_back(0xffffffffu);  // the end of a step
  };

  for (int step = 0; step < 30; ++step) {
    world.Step();
    record();
  }
  // The frozen spell.
  for (std::size_t i = 0; i < pucks.size(); ++i) {
    if (!c.someStayFree || i % 3 != 0) {
      world.SetConstraints(pucks[i], Constraints::kFrozen);
    }
  }
  world.SetConstraints(striker, Constraints::kFrozen);
  if (c.surfaceOff) {
    world.SetColliderEnabled(table.surface, false);
  }
  // The rack's puck nearest the striker's side, which the striker creeps up to and into.
  BodyId front = pucks[0];
  for (const BodyId puck : pucks) {
    const glm::vec3 at = world.GetPose(puck).position;
    if (std::abs(at.x) < 0.1f && at.z < 1.0f && at.z > world.GetPose(front).position.z) {
      front = puck;
    }
  }
  const glm::vec3 frontAt = world.GetPose(front).position;
  const float touch = frontAt.z + kPuckRadius + kStrikerRadius;
  for (int step = 0; step < c.frozenSteps; ++step) {
    if (step < 20) {
      // From a hair away to a hair into the puck, 0.003 a step: the pair stays paired throughout.
      world.SetPose(striker, {{frontAt.x, kRestY, touch + 0.03f - 0.003f * static_cast<float>(step)}});
    } else if (step % 5 == 4) {
      // Then along its baseline, as the search moves its dummy.
      world.SetPose(striker, {{-2.0f + 0.1f * static_cast<float>(step), kRestY, 2.6f}});
    }
    if (step == 7) {
      // A frozen puck set down where it stands, and one set down against another.
      world.SetPose(pucks[5], world.GetPose(pucks[5]));
      const glm::vec3 other = world.GetPose(pucks[19]).position;
      world.SetPose(pucks[20], {{other.x, kRestY, other.z + 2.0f * kPuckRadius}});
    }
    world.Step();
    record();
  }
  // The break after it.
  if (c.surfaceOff) {
    world.SetColliderEnabled(table.surface, true);
  }
  for (const BodyId puck : pucks) {
    world.SetConstraints(puck, Constraints::kFree);
    world.SetConstraints(puck, Constraints::kUpright);
  }
  world.SetPose(striker, {{0.05f, kRestY, 2.6f}});
  world.SetConstraints(striker, Constraints::kUpright);
  world.SetLinearVelocity(striker, {-0.3f, 0.0f, -40.0f});
  for (int step = 0; step < 100; ++step) {
    world.Step();
    record();
  }
  kept = PlainQueries::StillContactsKept(world);
  return trace;
}

TEST_P(StillContacts, KeptAnswersPlayAsWorkingEveryPairOut) {
  std::uint64_t keptAnswers = 0;
  std::uint64_t plainAnswers = 0;
  const std::vector<std::uint32_t> fast = Play(GetParam(), true, keptAnswers);
  const std::vector<std::uint32_t> plain = Play(GetParam(), false, plainAnswers);
  ASSERT_EQ(fast.size(), plain.size());
  for (std::size_t i = 0; i < fast.size(); ++i) {
    ASSERT_EQ(fast[i], plain[i]) << "first difference at value " << i << " of " << fast.size();
  }
  // The shortcut was taken, and only where it may be.
  EXPECT_GT(keptAnswers, 100u);
  EXPECT_EQ(plainAnswers, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, StillContacts, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace physics_test
