// Whole-step behaviour: nothing passes through a piece or a rail at any speed the game makes, hard
// hits keep pieces on the board, everything comes to rest, and the same inputs give the same
// outcome bit for bit.
//
// Speeds: the hardest break gives the striker (mass 1.5) a momentum of 0.01 x 1.5 x 9500 = 142.5,
// so 95 units/s; twice that is 190 units/s, and a puck hit by a striker that fast leaves at about
// 250 units/s.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "test_scene.hpp"

namespace physics_test {
namespace {

constexpr float kHardestBreak = 95.0f;
constexpr float kDegrees = 3.14159265f / 180.0f;

glm::vec3 Heading(float degrees) {
  return {std::sin(degrees * kDegrees), 0, -std::cos(degrees * kDegrees)};
}

// ---- No tunnelling ---------------------------------------------------------------------------

struct ShotCase {
  float speed;
  float angle;  // degrees off a straight line
};

class StrikerIntoPuck : public ::testing::TestWithParam<ShotCase> {};

TEST_P(StrikerIntoPuck, NeverPassesThrough) {
  const ShotCase c = GetParam();
  World world;
  const Table table = MakeTable(world);
  const BodyId puck = MakePuck(world, table, {0, kRestY, -1.0f});
  // Aimed so that the cut grows with the angle: the line passes the puck's centre at 0.6 x the
  // touching distance x sin(angle).
  const glm::vec3 heading = Heading(c.angle);
  const glm::vec3 aim = glm::vec3(0, kRestY, -1.0f) +
                        glm::vec3(0.6f * (kPuckRadius + kStrikerRadius) * std::sin(c.angle * kDegrees), 0, 0);
  const BodyId striker = MakeStriker(world, table, aim - heading * 2.5f);
  world.SetLinearVelocity(striker, heading * c.speed);
  float closest = 100.0f;
  for (int i = 0; i < 25; ++i) {
    world.Step();
    const glm::vec3 a = world.GetPose(striker).position;
    const glm::vec3 b = world.GetPose(puck).position;
    closest = std::min(closest, glm::length(glm::vec2(a.x - b.x, a.z - b.z)));
    EXPECT_LT(std::abs(a.y - kRestY), 0.01f) << "striker left the board at step " << i;
    EXPECT_LT(std::abs(b.y - kRestY), 0.01f) << "puck left the board at step " << i;
  }
  EXPECT_GT(closest, kPuckRadius + kStrikerRadius - 0.01f);
  EXPECT_GT(glm::length(world.GetPose(puck).position - glm::vec3(0, kRestY, -1.0f)), 0.3f);  // it was hit
}

INSTANTIATE_TEST_SUITE_P(Table, StrikerIntoPuck,
                         ::testing::Values(ShotCase{20, 0}, ShotCase{kHardestBreak, 0},
                                           ShotCase{kHardestBreak, 25}, ShotCase{kHardestBreak, 50},
                                           ShotCase{142, 0}, ShotCase{142, 50},
                                           ShotCase{2 * kHardestBreak, 0}, ShotCase{2 * kHardestBreak, 25},
                                           ShotCase{2 * kHardestBreak, 50}));

class PuckIntoRail : public ::testing::TestWithParam<ShotCase> {};

TEST_P(PuckIntoRail, StaysOnTheBoard) {
  const ShotCase c = GetParam();
  World world;
  const Table table = MakeTable(world);
  const BodyId puck = MakePuck(world, table, {0, kRestY, 1.0f});
  world.SetLinearVelocity(puck, Heading(c.angle) * c.speed);
  for (int i = 0; i < 50; ++i) {
    world.Step();
    const glm::vec3 p = world.GetPose(puck).position;
    const float limit = kHalfSize - kPuckRadius + 0.005f;
    ASSERT_LT(std::abs(p.x), limit) << "step " << i;
    ASSERT_LT(std::abs(p.z), limit) << "step " << i;
    EXPECT_LT(std::abs(p.y - kRestY), 0.01f) << "step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PuckIntoRail,
                         ::testing::Values(ShotCase{60, 0}, ShotCase{60, 45}, ShotCase{125, 0},
                                           ShotCase{125, 75}, ShotCase{190, 0}, ShotCase{190, 45},
                                           ShotCase{250, 0}, ShotCase{250, 45}, ShotCase{250, 75}));

TEST(Tunnelling, AFastPuckDoesNotPassThroughAnother) {
  World world;
  const Table table = MakeTable(world);
  const BodyId target = MakePuck(world, table, {0, kRestY, -2.0f});
  const BodyId bullet = MakePuck(world, table, {0.05f, kRestY, 2.0f});
  world.SetLinearVelocity(bullet, {0, 0, -250});
  float closest = 100.0f;
  for (int i = 0; i < 10; ++i) {
    world.Step();
    const glm::vec3 a = world.GetPose(bullet).position;
    const glm::vec3 b = world.GetPose(target).position;
    closest = std::min(closest, glm::length(glm::vec2(a.x - b.x, a.z - b.z)));
  }
  EXPECT_GT(closest, 2.0f * kPuckRadius - 0.01f);
}

// ---- Hard hits keep pieces down --------------------------------------------------------------

struct HitCase {
  float speed;
  Constraints constraints;
};

class HeadOnHit : public ::testing::TestWithParam<HitCase> {};

TEST_P(HeadOnHit, LiftsNeitherPiece) {
  World world;
  const Table table = MakeTable(world);
  const BodyId puck = MakePuck(world, table, {0, kRestY, 0}, GetParam().constraints);
  const BodyId striker = MakeStriker(world, table, {0, kRestY, 2.5f}, GetParam().constraints);
  world.Step();
  world.SetLinearVelocity(striker, {0, 0, -GetParam().speed});
  float lift = 0.0f;
  for (int i = 0; i < 40; ++i) {
    world.Step();
    lift =
        std::max({lift, world.GetPose(puck).position.y - kRestY, world.GetPose(striker).position.y - kRestY});
  }
  EXPECT_LT(lift, 0.002f);
}

INSTANTIATE_TEST_SUITE_P(Table, HeadOnHit,
                         ::testing::Values(HitCase{10, Constraints::kFree}, HitCase{30, Constraints::kFree},
                                           HitCase{kHardestBreak, Constraints::kFree},
                                           HitCase{2 * kHardestBreak, Constraints::kFree},
                                           HitCase{kHardestBreak, Constraints::kUpright},
                                           HitCase{2 * kHardestBreak, Constraints::kUpright}));

// ---- Holes -------------------------------------------------------------------------------------

// A level board with a square hole of side 0.4 around the origin, made of evenly sized triangles.
TriangleMeshShape BoardWithHole() {
  TriangleMeshShape mesh;
  const float edges[] = {-2.0f, -1.0f, -0.2f, 0.2f, 1.0f, 2.0f};
  for (float z : edges) {
    for (float x : edges) {
      mesh.vertices.push_back({x, kSurfaceY, z});
    }
  }
  for (std::uint32_t row = 0; row < 5; ++row) {
    for (std::uint32_t col = 0; col < 5; ++col) {
      if (row == 2 && col == 2) {
        continue;  // the hole
      }
      const std::uint32_t a = row * 6 + col;
      mesh.indices.insert(mesh.indices.end(), {a, a + 6, a + 7, a, a + 7, a + 1});
    }
  }
  return mesh;
}

struct HoleCase {
  float x;  // where the puck's centre lies (the hole's edge is at 0.2)
  bool falls;
};

class PieceOverAHole : public ::testing::TestWithParam<HoleCase> {};

TEST_P(PieceOverAHole, FallsOnlyWhenItsCentreIsOverTheHole) {
  World world;
  const BodyId board = world.CreateBody({.type = BodyType::kStatic});
  world.CreateCollider(board,
                       {.shape = BoardWithHole(), .material = world.CreateMaterial({.friction = 0.5f})});
  const BodyId puck = world.CreateBody({.pose = {{GetParam().x, kRestY, 0}}, .mass = kPuckMass});
  world.CreateCollider(puck, {.shape = CylinderShape{kPuckRadius, kHalfThickness},
                              .material = world.CreateMaterial({.friction = 0.2f})});
  for (int i = 0; i < 100; ++i) {
    world.Step();
  }
  EXPECT_EQ(world.GetPose(puck).position.y < kSurfaceY - 0.2f, GetParam().falls) << "x = " << GetParam().x;
}

INSTANTIATE_TEST_SUITE_P(Table, PieceOverAHole,
                         ::testing::Values(HoleCase{0.35f, false}, HoleCase{0.25f, false},
                                           HoleCase{0.15f, true}, HoleCase{0.05f, true}));

// ---- Rest ------------------------------------------------------------------------------------

// The game calls a body at rest when its velocity is shorter than 0.00001. Once a body's speed is
// below 0.01 it must get there within 1 s (50 steps).
void ExpectRestWithinASecond(World& world, const std::vector<BodyId>& bodies, int steps) {
  std::vector<int> slowSince(bodies.size(), -1);
  for (int step = 0; step < steps; ++step) {
    world.Step();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      const float speed = glm::length(world.GetLinearVelocity(bodies[i]));
      if (speed >= 0.01f) {
        slowSince[i] = -1;
      } else if (speed >= 1e-5f) {
        if (slowSince[i] < 0) {
          slowSince[i] = step;
        }
        ASSERT_LE(step - slowSince[i], 50) << "body " << i << " creeps at " << speed << " units/s";
      } else {
        slowSince[i] = -1;
      }
    }
  }
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_LT(glm::length(world.GetLinearVelocity(bodies[i])), 1e-5f) << "body " << i;
    EXPECT_LT(glm::length(world.GetAngularVelocity(bodies[i])), 1e-3f) << "body " << i << " still turns";
  }
}

struct RestCase {
  float speed;
  float spin;
  Constraints constraints;
};

class ComesToRest : public ::testing::TestWithParam<RestCase> {};

TEST_P(ComesToRest, WithinASecondOfSlowingDown) {
  World world;
  const Table table = MakeTable(world);
  const BodyId puck = MakePuck(world, table, {-2.0f, kRestY, 0}, GetParam().constraints);
  world.SetLinearVelocity(puck, {GetParam().speed, 0, 0.3f * GetParam().speed});
  world.SetAngularVelocity(puck, {0, GetParam().spin, 0});
  ExpectRestWithinASecond(world, {puck}, 250);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComesToRest,
    ::testing::Values(RestCase{0.02f, 0, Constraints::kFree}, RestCase{3, 0, Constraints::kFree},
                      RestCase{8, 30, Constraints::kFree}, RestCase{0, 40, Constraints::kFree},
                      RestCase{3, 10, Constraints::kUpright}, RestCase{0.5f, 0, Constraints::kUpright}));

TEST(Rest, EverythingOfABreakComesToRest) {
  World world;
  const Table table = MakeTable(world);
  const Break rack = MakeBreak(world, table, Constraints::kFree);
  world.SetLinearVelocity(rack.striker, {0, 0, -kHardestBreak});
  std::vector<BodyId> bodies = rack.pucks;
  bodies.push_back(rack.striker);
  ExpectRestWithinASecond(world, bodies, 600);
}

// A body that stays within a hair of one pose for half a second is put to sleep (pieces rocking on
// a pocket's lip); one that keeps going, however slowly, is not. Each case drifts or turns a
// floating body (no gravity, nothing touching) just above Bullet's sleeping thresholds (0.02 units/s,
// 0.1 rad/s) but far within what the game would call slow, for 3 s.
struct DriftCase {
  glm::vec3 velocity;
  glm::vec3 turnRate;
};

class SlowDrift : public ::testing::TestWithParam<DriftCase> {};

TEST_P(SlowDrift, IsNotStoppedAsRocking) {
  World world;
  const BodyId puck = world.CreateBody({.pose = {{0, 5.0f, 0}}, .mass = kPuckMass, .gravity = false});
  world.CreateCollider(puck, {.shape = CylinderShape{kPuckRadius, kHalfThickness}});
  world.SetLinearVelocity(puck, GetParam().velocity);
  world.SetAngularVelocity(puck, GetParam().turnRate);
  for (int step = 0; step < 150; ++step) {
    world.Step();
  }
  EXPECT_TRUE(world.IsAwake(puck));
  EXPECT_NEAR(glm::length(world.GetLinearVelocity(puck)), glm::length(GetParam().velocity), 1e-4f);
  EXPECT_NEAR(glm::length(world.GetAngularVelocity(puck)), glm::length(GetParam().turnRate), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Floating, SlowDrift,
                         ::testing::Values(DriftCase{{0.03f, 0, 0}, {0, 0, 0}},
                                           DriftCase{{0, 0, 0}, {0.3f, 0, 0}},
                                           DriftCase{{0, 0, 0}, {0, 0.3f, 0}}));

// ---- Determinism -----------------------------------------------------------------------------

std::vector<float> PlayBreak(Constraints constraints) {
  World world;
  const Table table = MakeTable(world);
  const Break rack = MakeBreak(world, table, constraints);
  world.AddForce(rack.striker, {0, 0, -142.5f / kFixedStep});
  std::vector<float> state;
  for (int step = 0; step < 150; ++step) {
    world.Step();
    for (const ContactEvent& event : world.ContactEvents()) {
      state.insert(state.end(), {event.impulse.x, event.impulse.y, event.impulse.z});
    }
  }
  std::vector<BodyId> bodies = rack.pucks;
  bodies.push_back(rack.striker);
  for (BodyId body : bodies) {
    const Pose pose = world.GetPose(body);
    const glm::vec3 velocity = world.GetLinearVelocity(body);
    state.insert(state.end(),
                 {pose.position.x, pose.position.y, pose.position.z, pose.rotation.w, pose.rotation.x,
                  pose.rotation.y, pose.rotation.z, velocity.x, velocity.y, velocity.z});
  }
  return state;
}

class Determinism : public ::testing::TestWithParam<Constraints> {};

TEST_P(Determinism, TwoFreshWorldsPlayTheSameBreakBitForBit) {
  const std::vector<float> first = PlayBreak(GetParam());
  const std::vector<float> second = PlayBreak(GetParam());
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

INSTANTIATE_TEST_SUITE_P(Sets, Determinism, ::testing::Values(Constraints::kFree, Constraints::kUpright));

// The same break is also pinned to where it has always ended: every value PlayBreak records (the
// contacts' impulses, then each body's place, turn and speed), rounded to 1e-4, hashed with FNV-1a.
// A change of the engine's settings or of the table that moves the pieces fails it; the failure
// prints the new hash to store when the change is meant.
struct BreakHashCase {
  const char* name;
  Constraints constraints;
  std::uint64_t hash;
};

void PrintTo(const BreakHashCase& c, std::ostream* os) {
  *os << c.name;
}

class StoredBreak : public ::testing::TestWithParam<BreakHashCase> {};

TEST_P(StoredBreak, EndsWhereItAlwaysHas) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const float value : PlayBreak(GetParam().constraints)) {
    const std::int64_t quantised = std::llround(static_cast<double>(value) * 1e4);
    for (size_t byte = 0; byte < sizeof quantised; ++byte) {
      hash ^= static_cast<std::uint64_t>(quantised >> (8 * byte)) & 0xffu;
      hash *= 0x100000001b3ull;
    }
  }
  char shown[32];
  std::snprintf(shown, sizeof shown, "0x%016llxull", static_cast<unsigned long long>(hash));
  EXPECT_EQ(hash, GetParam().hash) << "the break now ends elsewhere; new hash: " << shown;
}

INSTANTIATE_TEST_SUITE_P(Sets, StoredBreak,
                         ::testing::Values(BreakHashCase{"Free", Constraints::kFree, 0x95a4eea61928231full},
                                           BreakHashCase{"Upright", Constraints::kUpright,
                                                         0x48dbe12d22753376ull}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace physics_test
