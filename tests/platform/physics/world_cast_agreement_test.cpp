// The sphere cast and the sweep test leave out candidates they cannot meet first. These tests hold
// them to the plain form (every broad-phase candidate through the narrow phase, in the broad
// phase's order) down to the bit, on a cluttered table: racked, frozen, tilted and moving pucks,
// rails, turned and tilted boxes, a compound body, a ball, a wedge, triggers and a ramp mesh; with
// the filters, ignored bodies and colliders, sliding contacts, and ties between objects met at
// the same fraction. Sweeps through a world that holds still between them are answered from the
// broad phase's leaves, without walking its tree, and so are the sweeps of one body from one place
// (BodySweeps); they are held to the plain form too.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/physics/internal/plain_queries.hpp"
#include "test_scene.hpp"

namespace physics_test {
namespace {

using platform::physics::internal::PlainQueries;

glm::quat Turn(float degrees, glm::vec3 axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// Same bits, not merely close: the fast form must not move a hit by a hair.
void ExpectSameHit(const std::optional<RayHit>& fast, const std::optional<RayHit>& plain,
                   const std::string& what) {
  ASSERT_EQ(fast.has_value(), plain.has_value()) << what;
  if (!fast) {
    return;
  }
  const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(bits(fast->point[axis]), bits(plain->point[axis])) << what << " point axis " << axis;
    EXPECT_EQ(bits(fast->normal[axis]), bits(plain->normal[axis])) << what << " normal axis " << axis;
  }
  EXPECT_EQ(bits(fast->distance), bits(plain->distance)) << what;
  EXPECT_EQ(fast->collider, plain->collider) << what;
  EXPECT_EQ(fast->body, plain->body) << what;
}

class ClutteredTable : public ::testing::Test {
 protected:
  ClutteredTable() : table(MakeTable(world)) {
    for (const glm::vec3& place : RackPlaces()) {
      // Every third puck of the rack is frozen in place, as the opponent's search sees a table.
      const bool frozen = pucks.size() % 3 == 0;
      pucks.push_back(MakePuck(world, table, place, frozen ? Constraints::kFrozen : Constraints::kUpright));
    }
    // Loose pucks sent sliding, so some queries meet bodies that moved since the broad phase's
    // bounds were last made.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-3.2f, 3.2f);
    std::uniform_real_distribution<float> speed(-12.0f, 12.0f);
    for (int i = 0; i < 8; ++i) {
      const BodyId puck = MakePuck(world, table, {across(random), kRestY, across(random)});
      world.SetLinearVelocity(puck, {speed(random), 0, speed(random)});
      pucks.push_back(puck);
    }
    // Standing nearly straight (the exact casts take them as straight) and well tilted (Bullet's).
    for (const float degrees : {2.0f, 2.9f, 25.0f}) {
      const BodyId puck =
          MakePuck(world, table, {-1.0f + degrees * 0.1f, kRestY + 0.05f, 2.2f}, Constraints::kFrozen);
      world.SetPose(puck, {{-1.0f + degrees * 0.1f, kRestY + 0.05f, 2.2f}, Turn(degrees, {1, 0, 1})});
      pucks.push_back(puck);
    }
    ball = world.CreateBody({.pose = {{1.5f, kSurfaceY + 0.3f, -2.0f}}, .mass = 1.0f});
    world.CreateCollider(ball, {.shape = SphereShape{0.3f}});
    twin =
        world.CreateBody({.pose = {{-2.0f, kSurfaceY + 0.12f, -1.5f}}, .constraints = Constraints::kFrozen});
    world.CreateCollider(twin, {.shape = BoxShape{{0.12f, 0.12f, 0.12f}}, .localPose = {{-0.2f, 0, 0}}});
    world.CreateCollider(twin, {.shape = BoxShape{{0.12f, 0.12f, 0.12f}}, .localPose = {{0.2f, 0, 0}}});

    const BodyId fittings = world.CreateBody({.type = BodyType::kStatic});
    // Pocket-like corner pieces: boxes turned about y, one tilted a little and one a lot.
    const glm::quat turns[4] = {Turn(45, {0, 1, 0}), Turn(30, {0, 1, 0}), Turn(2, {1, 0, 0.3f}),
                                Turn(20, {0, 0, 1})};
    const glm::vec3 corners[4] = {{3.3f, kSurfaceY + 0.15f, 3.3f},
                                  {-3.3f, kSurfaceY + 0.15f, 3.3f},
                                  {3.3f, kSurfaceY + 0.15f, -3.3f},
                                  {-3.3f, kSurfaceY + 0.15f, -3.3f}};
    for (int i = 0; i < 4; ++i) {
      world.CreateCollider(fittings,
                           {.shape = BoxShape{{0.3f, 0.15f, 0.1f}}, .localPose = {corners[i], turns[i]}});
      triggers.push_back(world.CreateCollider(
          fittings,
          {.shape = CylinderShape{0.25f, 0.2f}, .localPose = {corners[i] * 0.9f}, .isTrigger = true}));
    }
    triggers.push_back(world.CreateCollider(
        fittings,
        {.shape = SphereShape{0.4f}, .localPose = {{0.0f, kSurfaceY + 0.2f, -2.8f}}, .isTrigger = true}));
    world.CreateCollider(fittings,
                         {.shape = ConvexHullShape{{{0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}, {0, 0.3f, 0}}},
                          .localPose = {{2.0f, kSurfaceY, 1.0f}}});
    // A ramp rising from the board toward +x near the left rail.
    TriangleMeshShape ramp;
    ramp.vertices = {{-3.4f, kSurfaceY, -0.5f},
                     {-2.6f, kSurfaceY + 0.3f, -0.5f},
                     {-2.6f, kSurfaceY + 0.3f, 0.5f},
                     {-3.4f, kSurfaceY, 0.5f}};
    ramp.indices = {0, 2, 1, 0, 3, 2};
    world.CreateCollider(fittings, {.shape = ramp});

    striker = MakeStriker(world, table, {0, kRestY, 2.6f}, Constraints::kFrozen);
    // Casters the exact casts do not cover: a tilted disc, a box, and a body of two colliders.
    tiltedStriker = MakeStriker(world, table, {0, kRestY + 1.0f, 0}, Constraints::kFrozen);
    box = world.CreateBody({.pose = {{0, kRestY + 1.0f, 0}}, .constraints = Constraints::kFrozen});
    world.CreateCollider(box, {.shape = BoxShape{{0.15f, 0.035f, 0.15f}}});
    casters = {striker, tiltedStriker, box, twin};

    for (const BodyId body : {table.board, fittings, ball, twin}) {
      for (const ColliderId collider : world.GetColliders(body)) {
        colliders.push_back(collider);
      }
    }
    for (const BodyId puck : pucks) {
      colliders.push_back(world.GetColliders(puck).front());
    }
  }

  // A random filter: triggers or not, sliding contacts or not, a few bodies and colliders left out.
  QueryFilter RandomFilter(std::mt19937& random) {
    ignoredBodies.clear();
    ignoredColliders.clear();
    std::uniform_int_distribution<int> coin(0, 1);
    std::uniform_int_distribution<std::size_t> anyPuck(0, pucks.size() - 1);
    std::uniform_int_distribution<std::size_t> anyCollider(0, colliders.size() - 1);
    QueryFilter filter;
    filter.includeTriggers = coin(random) == 1;
    filter.ignoreSlidingContacts = coin(random) == 1;
    if (coin(random) == 1) {
      for (int i = 0; i < 4; ++i) {
        ignoredBodies.push_back(pucks[anyPuck(random)]);
      }
    }
    if (coin(random) == 1) {
      ignoredColliders.push_back(table.surface);
      ignoredColliders.push_back(colliders[anyCollider(random)]);
    }
    filter.ignoreBodies = ignoredBodies;
    filter.ignoreColliders = ignoredColliders;
    return filter;
  }

  // Puts `caster` down at a random place, half the time beside a puck within a hair of touching
  // it (so that ties at 0 are common), turned at random (the tilted striker tilted); returns where.
  glm::vec3 PutCaster(std::mt19937& random, BodyId caster) {
    std::uniform_real_distribution<float> across(-3.6f, 3.6f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> share(0.0f, 1.0f);
    std::uniform_int_distribution<std::size_t> anyPuck(0, pucks.size() - 1);
    const float tilt = caster == tiltedStriker ? 12.0f : 0.0f;
    glm::vec3 at{across(random), kRestY, across(random)};
    if (share(random) < 0.5f) {
      const glm::vec3 beside = world.GetPose(pucks[anyPuck(random)]).position;
      const float angle = 6.2831853f * share(random);
      at = beside + (kStrikerRadius + kPuckRadius + 0.002f * unit(random)) *
                        glm::vec3(std::cos(angle), 0.0f, std::sin(angle));
      at.y = kRestY;
    }
    world.SetPose(caster, {at, Turn(tilt, {0.3f, 0, 1}) * Turn(180.0f * unit(random), {0, 1, 0})});
    return at;
  }

  // A random motion, level nine times in ten, and a random reach (unlimited half the time).
  static std::pair<glm::vec3, float> RandomMotion(std::mt19937& random) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> share(0.0f, 1.0f);
    const bool level = share(random) < 0.9f;
    const glm::vec3 direction{unit(random), level ? 0.0f : 0.3f * unit(random), unit(random)};
    const float distance = share(random) < 0.5f ? kUnlimited : 0.05f + 9.0f * share(random);
    return {direction, distance};
  }

  World world;
  Table table;
  std::vector<BodyId> pucks;
  BodyId ball;
  BodyId twin;
  BodyId striker;
  BodyId tiltedStriker;
  BodyId box;
  std::vector<BodyId> casters;
  std::vector<ColliderId> triggers;
  std::vector<ColliderId> colliders;
  std::vector<BodyId> ignoredBodies;
  std::vector<ColliderId> ignoredColliders;
};

TEST_F(ClutteredTable, RandomSweepsAndCastsMeetWhatThePlainFormMeets) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> across(-3.6f, 3.6f);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<float> share(0.0f, 1.0f);
  std::uniform_int_distribution<std::size_t> anyCaster(0, casters.size() - 1);
  int sweeps = 0;
  int sweepHits = 0;
  int casts = 0;
  int castHits = 0;
  // Queries between steps, while the loose pucks slide, bounce and settle.
  for (int step = 0; step < 12; ++step) {
    world.Step();
    for (int query = 0; query < 250; ++query) {
      const QueryFilter filter = RandomFilter(random);
      // Mostly level, as the opponent's search sweeps; now and then climbing or falling.
      const bool level = share(random) < 0.8f;
      const glm::vec3 direction{unit(random), level ? 0.0f : 0.3f * unit(random), unit(random)};
      const float distance = share(random) < 0.2f ? kUnlimited : 0.05f + 9.0f * share(random);
      const std::string what = "step " + std::to_string(step) + " query " + std::to_string(query);

      const BodyId caster = casters[anyCaster(random)];
      const float tilt = caster == tiltedStriker ? 12.0f : 0.0f;
      world.SetPose(caster, {{across(random), kRestY + 0.01f * unit(random), across(random)},
                             Turn(tilt, {0.3f, 0, 1}) * Turn(180.0f * unit(random), {0, 1, 0})});
      const std::optional<RayHit> sweep = world.SweepTest(caster, direction, distance, filter);
      ExpectSameHit(sweep, PlainQueries::SweepTest(world, caster, direction, distance, filter),
                    "sweep " + what);
      ++sweeps;
      sweepHits += sweep ? 1 : 0;

      const glm::vec3 origin{across(random), kSurfaceY + 0.02f + 0.5f * share(random), across(random)};
      const float radius = 0.02f + 0.4f * share(random);
      const std::optional<RayHit> cast = world.SphereCast(origin, radius, direction, distance, filter);
      ExpectSameHit(cast, PlainQueries::SphereCast(world, origin, radius, direction, distance, filter),
                    "cast " + what);
      ++casts;
      castHits += cast ? 1 : 0;
      if (HasFailure()) {
        return;
      }
    }
  }
  // Enough of them meet something for the agreement to say something.
  EXPECT_GT(sweepHits, sweeps / 2);
  EXPECT_GT(castHits, casts / 2);
}

TEST_F(ClutteredTable, SweepsFromEveryPieceOfTheRackAgree) {
  // The opponent's own case: a frozen table, the striker swept from its baseline across the rack
  // in a fine fan, hits thick with ties between touching pucks.
  for (const BodyId puck : pucks) {
    world.SetConstraints(puck, Constraints::kFrozen);
  }
  QueryFilter filter;
  const std::array<ColliderId, 1> board{table.surface};
  filter.ignoreColliders = board;
  for (const float x : {-3.0f, -1.2f, 0.0f, 0.4f, 2.9f}) {
    world.SetPose(striker, {{x, kRestY, 2.6f}});
    for (int ray = 0; ray < 360; ++ray) {
      const float angle = glm::radians(static_cast<float>(ray));
      const glm::vec3 direction{std::sin(angle), 0, -std::cos(angle)};
      ExpectSameHit(world.SweepTest(striker, direction, kUnlimited, filter),
                    PlainQueries::SweepTest(world, striker, direction, kUnlimited, filter),
                    "x " + std::to_string(x) + " ray " + std::to_string(ray));
      if (HasFailure()) {
        return;
      }
    }
  }
}

TEST_F(ClutteredTable, SweepsThroughAStillWorldAnsweredFromTheLeavesAgree) {
  // Many sweeps between two changes, as the opponent's search makes them: from the second on the
  // world answers from its broad phase's leaves where it can. Level and climbing motions, every
  // caster, random filters and reaches, casters put down among the racked pucks (touching them,
  // so that ties at 0 are common), and steps in between while the loose pucks slide.
  std::mt19937 random(2024);
  std::uniform_real_distribution<float> share(0.0f, 1.0f);
  std::uniform_int_distribution<std::size_t> anyCaster(0, casters.size() - 1);
  const std::uint64_t answeredBefore = PlainQueries::LeafAnswers(world);
  int sweeps = 0;
  for (int place = 0; place < 60; ++place) {
    if (place % 10 == 0) {
      world.Step();
    }
    const BodyId caster = casters[anyCaster(random)];
    const glm::vec3 at = PutCaster(random, caster);
    const QueryFilter filter = RandomFilter(random);
    for (int query = 0; query < 60; ++query) {
      const auto [direction, distance] = RandomMotion(random);
      const std::string what = "place " + std::to_string(place) + " query " + std::to_string(query);
      ExpectSameHit(world.SweepTest(caster, direction, distance, filter),
                    PlainQueries::SweepTest(world, caster, direction, distance, filter), "sweep " + what);
      const glm::vec3 origin = at + glm::vec3(0.0f, 0.3f * share(random), 0.0f);
      const float radius = 0.02f + 0.3f * share(random);
      ExpectSameHit(world.SphereCast(origin, radius, direction, distance, filter),
                    PlainQueries::SphereCast(world, origin, radius, direction, distance, filter),
                    "cast " + what);
      sweeps += 2;
      if (HasFailure()) {
        return;
      }
    }
  }
  // Many of them were answered from the leaves (not: climbing motions, the casters and spheres the
  // exact casts do not cover, and the first sweep after each change).
  EXPECT_GT(PlainQueries::LeafAnswers(world) - answeredBefore, static_cast<std::uint64_t>(sweeps / 10));
}

TEST_F(ClutteredTable, SweepsOfOneBodyFromOnePlaceAnswerAsEachSweepTest) {
  // The opponent's fans: one body's sweeps along many directions from where it stands, with the work
  // they share done once. Every caster (the straight striker is the one they prepare; the others
  // go to SweepTest), level and climbing motions, random filters and reaches, casters put down
  // touching the rack's pucks, and now and then a change halfway through the directions (a step, or
  // another body moved), after which the sweeps must see the changed world.
  std::mt19937 random(4242);
  std::uniform_int_distribution<std::size_t> anyCaster(0, casters.size() - 1);
  std::uniform_int_distribution<std::size_t> anyPuck(0, pucks.size() - 1);
  std::uint64_t prepared = 0;
  int strikerSweeps = 0;
  for (int place = 0; place < 80; ++place) {
    const BodyId caster = place % 2 == 0 ? striker : casters[anyCaster(random)];
    PutCaster(random, caster);
    const QueryFilter filter = RandomFilter(random);
    BodySweeps sweeps(world, caster, filter);
    const int change = place % 5 == 4 ? 30 : -1;
    for (int query = 0; query < 60; ++query) {
      if (query == change) {
        if (place % 10 == 4) {
          world.Step();
        } else {
          const BodyId other = pucks[anyPuck(random)];
          const glm::vec3 moved = world.GetPose(other).position + glm::vec3(0.05f, 0.0f, -0.04f);
          world.SetPose(other, {moved});
        }
      }
      const auto [direction, distance] = RandomMotion(random);
      const std::string what = "place " + std::to_string(place) + " query " + std::to_string(query);
      const std::optional<RayHit> fast = sweeps.Sweep(direction, distance);
      ExpectSameHit(fast, world.SweepTest(caster, direction, distance, filter), "sweep " + what);
      ExpectSameHit(fast, PlainQueries::SweepTest(world, caster, direction, distance, filter),
                    "plain " + what);
      strikerSweeps += caster == striker ? 1 : 0;
      if (HasFailure()) {
        return;
      }
    }
    prepared += sweeps.PreparedAnswers();
  }
  // Many of the straight striker's sweeps were answered from the work done once (not: climbing
  // motions, those after a change, and those meeting what the exact casts do not cover, such as the
  // tilted pucks, the ramp and the wedge).
  EXPECT_GT(prepared, static_cast<std::uint64_t>(strikerSweeps / 3));
}

TEST_F(ClutteredTable, WithoutItsLeavesTheWorldWalksTheTreeAndAnswersAlike) {
  PlainQueries::UseLeaves(world, false);
  const std::uint64_t answeredBefore = PlainQueries::LeafAnswers(world);
  QueryFilter filter;
  for (int ray = 0; ray < 90; ++ray) {
    const float angle = glm::radians(static_cast<float>(4 * ray));
    const glm::vec3 direction{std::sin(angle), 0, -std::cos(angle)};
    ExpectSameHit(world.SweepTest(striker, direction, kUnlimited, filter),
                  PlainQueries::SweepTest(world, striker, direction, kUnlimited, filter),
                  "ray " + std::to_string(ray));
  }
  EXPECT_EQ(PlainQueries::LeafAnswers(world), answeredBefore);
}

// Two objects met at the very same fraction: which one the query names is the plain form's
// choice, whichever was made first, and with either one left out the other is met.
struct TieCase {
  const char* name;
  glm::vec3 first;   // where the first puck is made
  glm::vec3 second;  // and the second
  glm::vec3 start;   // of the striker
  glm::vec3 direction;
  bool tie;  // both met at one fraction, so either alone is met there too

  friend void PrintTo(const TieCase& tie, std::ostream* out) { *out << tie.name; }
};

class Ties : public ::testing::TestWithParam<TieCase> {};

TEST_P(Ties, ObjectsMetAtOneFractionAreSettledAsThePlainFormSettlesThem) {
  const TieCase& tie = GetParam();
  for (const bool swapped : {false, true}) {
    World world;
    const Table table = MakeTable(world);
    const BodyId a = MakePuck(world, table, swapped ? tie.second : tie.first, Constraints::kFrozen);
    const BodyId b = MakePuck(world, table, swapped ? tie.first : tie.second, Constraints::kFrozen);
    const BodyId striker = MakeStriker(world, table, tie.start, Constraints::kFrozen);
    const std::array<ColliderId, 1> board{table.surface};
    const std::array<BodyId, 1> withoutA{a};
    const std::array<BodyId, 1> withoutB{b};
    for (const bool sliding : {false, true}) {
      QueryFilter filter;
      filter.ignoreColliders = board;
      filter.ignoreSlidingContacts = sliding;
      const std::string what =
          std::string(tie.name) + (swapped ? " swapped" : "") + (sliding ? " sliding" : "");
      const std::optional<RayHit> both = world.SweepTest(striker, tie.direction, kUnlimited, filter);
      ASSERT_TRUE(both.has_value()) << what;
      EXPECT_TRUE(both->body == a || both->body == b) << what;
      ExpectSameHit(both, PlainQueries::SweepTest(world, striker, tie.direction, kUnlimited, filter), what);
      for (const std::span<const BodyId> without :
           {std::span<const BodyId>(withoutA), std::span<const BodyId>(withoutB)}) {
        filter.ignoreBodies = without;
        const std::optional<RayHit> one = world.SweepTest(striker, tie.direction, kUnlimited, filter);
        ASSERT_TRUE(one.has_value()) << what;
        EXPECT_NE(one->body, without.front()) << what;
        if (tie.tie) {
          EXPECT_EQ(one->distance, both->distance) << what;
        }
        ExpectSameHit(one, PlainQueries::SweepTest(world, striker, tie.direction, kUnlimited, filter), what);
      }

      const glm::vec3 origin = tie.start;
      const float radius = kStrikerRadius + kHalfThickness;
      const std::array<BodyId, 1> self{striker};
      filter.ignoreBodies = self;
      ExpectSameHit(world.SphereCast(origin, radius, tie.direction, kUnlimited, filter),
                    PlainQueries::SphereCast(world, origin, radius, tie.direction, kUnlimited, filter),
                    what + " sphere");
    }
  }
}

// The striker's reach to a puck's centre is kPuckRadius + kStrikerRadius = 0.37.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Ties,
    ::testing::Values(
        // Overlapping both at the start, moving into both: both met at fraction 0.
        TieCase{"touching both",
                {-0.2f, kRestY, -0.25f},
                {0.2f, kRestY, -0.25f},
                {0, kRestY, 0},
                {0, 0, -1},
                true},
        // Mirror images about the line of motion: both met at the same fraction, bit for bit.
        TieCase{"mirrored ahead",
                {-0.3f, kRestY, -1.5f},
                {0.3f, kRestY, -1.5f},
                {0, kRestY, 0},
                {0, 0, -1},
                true},
        // One met at once, one ahead that is never reached first.
        TieCase{"touching one",
                {-0.3f, kRestY, -0.1f},
                {0.25f, kRestY, -1.2f},
                {0, kRestY, 0},
                {0.2f, 0, -1},
                false}),
    [](const ::testing::TestParamInfo<TieCase>& param) {
      std::string name = param.param.name;
      for (char& c : name) {
        c = c == ' ' ? '_' : c;
      }
      return name;
    });

}  // namespace
}  // namespace physics_test
