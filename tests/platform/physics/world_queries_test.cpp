// Queries against a small known scene. The scene, seen from above (y up):
//
//   board: a level mesh whose top is at y = kSurfaceY, 8 x 8 units around the origin
//   wall:  a static box whose face toward the origin is at x = 3
//   puck:  a dynamic cylinder resting at (0, kRestY, -2)
//   ball:  a static sphere of radius 0.5 at (-3, kSurfaceY + 0.5, 0)
//   gate:  a static trigger box around z = 2, across the whole board
//   twin:  a dynamic body with two box colliders side by side along x

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "test_scene.hpp"

namespace physics_test {
namespace {

// Checks what the physics world's ray, sphere, sweep, overlap and bounds queries report, comparing
// the collider met, the distance, the normal and the point with values worked out from the scene's
// coordinates. The fixture's constructor builds the scene and keeps a handle for each part, and a
// test then tells by handle which part a query met. GoogleTest makes a fresh fixture for each
// test, so moving or disabling a body in one cannot disturb another. The world is not stepped
// here: answers must come from poses as created or set. Moving a part of the scene therefore
// changes the expected distances in several tests.
constexpr float kTolerance = 2e-3f;

class QueryScene : public ::testing::Test {
 protected:
  // The parts are spaced so that casts from near the origin along an axis have one part ahead of
  // them: the wall on +x, the ball on -x, the gate on +z and the puck on -z.
  QueryScene() {
    board = world.CreateBody({.type = BodyType::kStatic, .userData = 100});
    surface = world.CreateCollider(board, {.shape = GridBoard(4.0f, 8, kSurfaceY), .userData = 101});
    // The wall is a second collider of the board's body, so a hit on it reports `board` as its
    // body. Its centre at x = 3.5 less the half extent 0.5 gives the face at x = 3, and it rises 1
    // above the surface, which lets casts at half a unit up meet it.
    wall = world.CreateCollider(board,
                                {.shape = BoxShape{{0.5f, 1.0f, 4.0f}}, .localPose = {{3.5f, kSurfaceY, 0}}});
    ballBody = world.CreateBody({.type = BodyType::kStatic, .pose = {{-3.0f, kSurfaceY + 0.5f, 0}}});
    ball = world.CreateCollider(ballBody, {.shape = SphereShape{0.5f}});
    // The half height 0.2 equals the lift above the surface, so the gate stands exactly on the
    // board. Its near face is at z = 2 - 0.1 = 1.9.
    gateBody = world.CreateBody({.type = BodyType::kStatic, .pose = {{0, kSurfaceY + 0.2f, 2.0f}}});
    gate = world.CreateCollider(gateBody, {.shape = BoxShape{{4.0f, 0.2f, 0.1f}}, .isTrigger = true});
    puck = world.CreateBody({.pose = {{0, kRestY, -2.0f}}, .mass = kPuckMass, .userData = 200});
    puckCollider =
        world.CreateCollider(puck, {.shape = CylinderShape{kPuckRadius, kHalfThickness}, .userData = 201});
    // The boxes span x from -0.25 to -0.05 and from 0.05 to 0.25 about the body, leaving a gap of
    // 0.1 between them. The twin's near side is at z = 0.4, clear of the casts that run along x at
    // z = 0.
    twin = world.CreateBody({.pose = {{-1.0f, kSurfaceY + 0.1f, 0.5f}}, .gravity = false});
    twinLeft =
        world.CreateCollider(twin, {.shape = BoxShape{{0.1f, 0.1f, 0.1f}}, .localPose = {{-0.15f, 0, 0}}});
    twinRight =
        world.CreateCollider(twin, {.shape = BoxShape{{0.1f, 0.1f, 0.1f}}, .localPose = {{0.15f, 0, 0}}});
  }

  // Adds a body to use as the moving shape of a SweepTest, which takes both shape and start from
  // the body. Expected distances therefore subtract the sweeper's radius as well as the target's.
  BodyId MakeSweeper(glm::vec3 position, float radius = kStrikerRadius) {
    BodyId body =
        world.CreateBody({.pose = {position}, .mass = kStrikerMass, .constraints = Constraints::kFrozen});
    world.CreateCollider(body, {.shape = CylinderShape{radius, kHalfThickness}});
    return body;
  }

  World world;
  BodyId board, ballBody, gateBody, puck, twin;
  ColliderId surface, wall, ball, gate, puckCollider, twinLeft, twinRight;
};

// One row of the ray table. For a row that expects no hit, the distance and normal are not read.
struct RayCase {
  const char* name;
  glm::vec3 origin;
  glm::vec3 direction;
  float maxDistance;
  int expected;  // index into the scene's colliders below, -1 for no hit
  // In world units along the normalised direction, whatever the length of `direction`.
  float distance;
  glm::vec3 normal;
};

TEST_F(QueryScene, RayCastMeetsTheFirstColliderWithItsDistanceAndNormal) {
  // RayCase::expected indexes this list, so its order must stay in step with the rows: 0 board, 1
  // wall, 2 ball, 3 gate, 4 puck.
  const std::array<ColliderId, 5> colliders = {surface, wall, ball, gate, puckCollider};
  const float above = kSurfaceY + 1.0f;
  // The ball's row gives 3 - 0.5 = 2.5 and the gate's 2 - 0.1 = 1.9. The board is met from both
  // sides, with the normal facing back against the ray each time. A limit of 2.9 ends just short
  // of the wall at 3.
  const RayCase cases[] = {
      {"down onto the board", {1, above, 1}, {0, -1, 0}, kUnlimited, 0, 1.0f, {0, 1, 0}},
      {"up from below the board", {1, kSurfaceY - 1.0f, 1}, {0, 1, 0}, kUnlimited, 0, 1.0f, {0, -1, 0}},
      {"along +x into the wall", {0, kSurfaceY + 0.5f, 0}, {1, 0, 0}, kUnlimited, 1, 3.0f, {-1, 0, 0}},
      {"unnormalised direction", {0, kSurfaceY + 0.5f, 0}, {7, 0, 0}, kUnlimited, 1, 3.0f, {-1, 0, 0}},
      {"short of the wall", {0, kSurfaceY + 0.5f, 0}, {1, 0, 0}, 2.9f, -1, 0, {}},
      {"along -x into the ball", {0, kSurfaceY + 0.5f, 0}, {-1, 0, 0}, kUnlimited, 2, 2.5f, {1, 0, 0}},
      {"along +z into the trigger gate",
       {0.5f, kSurfaceY + 0.2f, 0},
       {0, 0, 1},
       kUnlimited,
       3,
       1.9f,
       {0, 0, -1}},
      {"along -z into the puck's side",
       {0, kRestY, 0},
       {0, 0, -1},
       kUnlimited,
       4,
       2.0f - kPuckRadius,
       {0, 0, 1}},
      {"zero direction", {0, above, 0}, {0, 0, 0}, kUnlimited, -1, 0, {}},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<RayHit> hit = world.RayCast(c.origin, c.direction, c.maxDistance);
    // Leaving here keeps the code below from reading an empty hit, and from normalising the zero
    // direction of the last row.
    if (c.expected < 0) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, colliders[static_cast<std::size_t>(c.expected)]);
    EXPECT_EQ(hit->body, world.GetBody(hit->collider));
    EXPECT_NEAR(hit->distance, c.distance, kTolerance);
    EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, kTolerance);
    // The expected point is rebuilt from the expected distance, so point and distance must agree
    // with the table and not just with each other.
    const glm::vec3 along = c.origin + glm::normalize(c.direction) * c.distance;
    EXPECT_NEAR(glm::length(hit->point - along), 0.0f, kTolerance);
  }
}

// Collider and body carry different numbers, so swapping the two fields would show.
TEST_F(QueryScene, HitsCarryTheUserDataOfColliderAndBody) {
  const std::optional<RayHit> hit = world.RayCast({0, kRestY, 0}, {0, 0, -1});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->colliderUserData, 201u);
  EXPECT_EQ(hit->bodyUserData, 200u);
}

TEST_F(QueryScene, SphereCastStopsWhereTheSphereTouches) {
  const float radius = 0.25f;
  const std::optional<RayHit> wallHit = world.SphereCast({0, kSurfaceY + 0.5f, 0}, radius, {1, 0, 0});
  ASSERT_TRUE(wallHit.has_value());
  EXPECT_EQ(wallHit->collider, wall);
  // The distance is how far the sphere's centre travels, 3 - 0.25 = 2.75, while the point reported
  // lies on the wall itself at x = 3.
  EXPECT_NEAR(wallHit->distance, 3.0f - radius, kTolerance);
  EXPECT_NEAR(glm::length(wallHit->normal - glm::vec3(-1, 0, 0)), 0.0f, kTolerance);
  EXPECT_NEAR(wallHit->point.x, 3.0f, kTolerance);

  const std::optional<RayHit> ballHit = world.SphereCast({0, kSurfaceY + 0.5f, 0}, radius, {-1, 0, 0});
  ASSERT_TRUE(ballHit.has_value());
  EXPECT_EQ(ballHit->collider, ball);
  // Both centres are at the same height, so they meet head on after 3 - 0.5 - 0.25 = 2.25.
  EXPECT_NEAR(ballHit->distance, 3.0f - 0.5f - radius, kTolerance);
}

TEST_F(QueryScene, SweepTestOfAPieceOnTheBoardMeetsThePuckAheadNotTheBoardItSlidesOn) {
  const BodyId striker = MakeSweeper({0, kRestY, 0});
  const std::optional<RayHit> hit = world.SweepTest(striker, {0, 0, -1});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, puckCollider);
  EXPECT_EQ(hit->body, puck);
  // The centres start 2 apart, and the sweep ends when the rims meet, so both radii come off.
  EXPECT_NEAR(hit->distance, 2.0f - kPuckRadius - kStrikerRadius, kTolerance);
  EXPECT_NEAR(glm::length(hit->normal - glm::vec3(0, 0, 1)), 0.0f, 0.01f);
  EXPECT_NEAR(hit->point.z, -2.0f + kPuckRadius, kTolerance);
}

TEST_F(QueryScene, SweepTestCountsTouchingSurfacesOnlyWhenAsked) {
  // The puck lies on the board sunk by a hair, as the solver leaves a resting piece, and is swept
  // toward the wall along it.
  world.SetPose(puck, {{0, kRestY - 0.0005f, -2.0f}});
  const float toWall = 3.0f - kPuckRadius;
  const std::optional<RayHit> sliding = world.SweepTest(puck, {1, 0, 0});
  ASSERT_TRUE(sliding.has_value());
  EXPECT_EQ(sliding->collider, wall);
  EXPECT_NEAR(sliding->distance, toWall, kTolerance);

  QueryFilter touching;
  // With this off, the board the puck is already sunk into counts as a hit at distance 0 and hides
  // the wall.
  touching.ignoreSlidingContacts = false;
  const std::optional<RayHit> onBoard = world.SweepTest(puck, {1, 0, 0}, kUnlimited, touching);
  ASSERT_TRUE(onBoard.has_value());
  EXPECT_EQ(onBoard->collider, surface);
  EXPECT_NEAR(onBoard->distance, 0.0f, kTolerance);

  // Leaving the board out by name gives the wall again.
  const ColliderId ignored[] = {surface};
  // Sliding contacts still count here, so only the named exclusion removes the board. It works by
  // collider: the wall belongs to the same body and is still met.
  touching.ignoreColliders = ignored;
  const std::optional<RayHit> past = world.SweepTest(puck, {1, 0, 0}, kUnlimited, touching);
  ASSERT_TRUE(past.has_value());
  EXPECT_EQ(past->collider, wall);
}

// The default filter is used, so it must drop only surfaces the motion runs along, not one it
// heads into.
TEST_F(QueryScene, SweepTestMeetsSurfacesTheMotionRunsInto) {
  // A piece held above the board and swept down lands on it.
  const BodyId striker = MakeSweeper({1.0f, kRestY + 0.5f, 1.0f});
  const std::optional<RayHit> hit = world.SweepTest(striker, {0, -1, 0});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, surface);
  EXPECT_NEAR(hit->distance, 0.5f, kTolerance);
  EXPECT_NEAR(glm::length(hit->normal - glm::vec3(0, 1, 0)), 0.0f, kTolerance);
}

TEST_F(QueryScene, SweepTestNeverMeetsTheBodyItself) {
  // The twin's left box, swept along +x, would meet its right box first if it could.
  const std::optional<RayHit> hit = world.SweepTest(twin, {1, 0, 0});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, wall);
  // The right box leads, with its far face at x = -1 + 0.15 + 0.1 = -0.75, so the wall is 3.75
  // away.
  EXPECT_NEAR(hit->distance, 3.0f - (-1.0f + 0.15f + 0.1f), kTolerance);
}

TEST_F(QueryScene, SweepTestMeetsTriggersUnlessTheFilterLeavesThemOut) {
  const BodyId striker = MakeSweeper({0.5f, kRestY, 0});
  const std::optional<RayHit> withTriggers = world.SweepTest(striker, {0, 0, 1});
  ASSERT_TRUE(withTriggers.has_value());
  EXPECT_EQ(withTriggers->collider, gate);
  EXPECT_NEAR(withTriggers->distance, 1.9f - kStrikerRadius, kTolerance);

  QueryFilter solidOnly;
  solidOnly.includeTriggers = false;
  // The gate is the only thing ahead on this path, so without triggers the sweep finds nothing.
  EXPECT_FALSE(world.SweepTest(striker, {0, 0, 1}, kUnlimited, solidOnly).has_value());
}

TEST_F(QueryScene, SweepTestSeesAPoseSetSinceTheLastStep) {
  const BodyId striker = MakeSweeper({0, kRestY, 0});
  world.SetPose(striker, {{0, kRestY, 1.0f}});
  const std::optional<RayHit> hit = world.SweepTest(striker, {0, 0, -1});
  ASSERT_TRUE(hit.has_value());
  // From z = 1 the centres are 3 apart. A query still using the pose at creation would come out 1
  // shorter.
  EXPECT_NEAR(hit->distance, 3.0f - kPuckRadius - kStrikerRadius, kTolerance);
}

TEST_F(QueryScene, SweepAlongZeroOrFromADisabledBodyMeetsNothing) {
  const BodyId striker = MakeSweeper({0, kRestY, 0});
  EXPECT_FALSE(world.SweepTest(striker, {0, 0, 0}).has_value());
  // The same sweep from an enabled striker meets the puck, as an earlier test shows, so the miss
  // here comes from the disabling.
  world.SetEnabled(striker, false);
  EXPECT_FALSE(world.SweepTest(striker, {0, 0, -1}).has_value());
}

// Adds the ring after the base constructor has built the board, giving the overlap queries several
// colliders within one reach.
class OverlapScene : public QueryScene {
 protected:
  OverlapScene() {
    // Five pucks in a ring of radius 0.5 around (1, kRestY, 1).
    for (int i = 0; i < 5; ++i) {
      // Steps of 72 degrees: i = 1 puts a puck at about (1.15, 1.48) in x and z. Neighbouring
      // centres are about 0.59 apart.
      const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / 5.0f;
      BodyId body =
          world.CreateBody({.pose = {{1.0f + 0.5f * std::cos(angle), kRestY, 1.0f + 0.5f * std::sin(angle)}},
                            .mass = kPuckMass});
      ring.push_back(world.CreateCollider(body, {.shape = CylinderShape{kPuckRadius, kHalfThickness}}));
    }
  }
  // Must match the ring's centre, which the constructor writes out as numbers.
  const glm::vec3 centre{1.0f, kRestY, 1.0f};
  std::vector<ColliderId> ring;
};

TEST_F(OverlapScene, OverlapSphereNeverWritesPastTheBuffer) {
  std::array<ColliderId, 5> buffer{};
  // Fills each slot beforehand, so that a write past the allowed three would show as a changed
  // value.
  const ColliderId sentinel{12345, 678};
  buffer.fill(sentinel);
  // Five pucks and the board are within reach but only three slots are offered. The result counts
  // what was written, not what was found.
  const int written = world.OverlapSphere(centre, 0.4f, std::span(buffer).first(3));
  EXPECT_EQ(written, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(world.IsValid(buffer[static_cast<std::size_t>(i)]));
  }
  EXPECT_EQ(buffer[3], sentinel);
  EXPECT_EQ(buffer[4], sentinel);
  EXPECT_EQ(world.OverlapSphere(centre, 0.4f, std::span<ColliderId>()), 0);
}

TEST_F(OverlapScene, OverlapSphereAllReportsEachColliderOnce) {
  std::vector<ColliderId> found = world.OverlapSphereAll(centre, 0.4f);
  // Sorting makes the comparison independent of the order in which colliders are reported, and
  // brings duplicates together for adjacent_find.
  std::sort(found.begin(), found.end());
  EXPECT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end());
  std::vector<ColliderId> expected = ring;
  expected.push_back(surface);  // the sphere reaches down to the board
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);

  // Room for everything: the buffered query finds the same set.
  std::array<ColliderId, 16> buffer{};
  const int written = world.OverlapSphere(centre, 0.4f, buffer);
  // Only the first `written` slots hold results; the rest are still default handles.
  std::vector<ColliderId> buffered(buffer.begin(), buffer.begin() + written);
  std::sort(buffered.begin(), buffered.end());
  EXPECT_EQ(buffered, expected);
}

TEST_F(OverlapScene, OverlapSphereMissesWhatIsOutOfReach) {
  // A sphere that stays above the board and inside the ring touches nothing.
  EXPECT_TRUE(world.OverlapSphereAll({1.0f, kRestY + 0.2f, 1.0f}, 0.15f).empty());
}

TEST_F(OverlapScene, OverlapSphereMeetsTriggersUnlessTheFilterLeavesThemOut) {
  // The centre of the gate, 0.2 above the board, so a sphere of radius 0.05 reaches nothing else.
  const glm::vec3 inGate{0, kSurfaceY + 0.2f, 2.0f};
  const std::vector<ColliderId> all = world.OverlapSphereAll(inGate, 0.05f);
  EXPECT_EQ(all, std::vector<ColliderId>{gate});
  QueryFilter solidOnly;
  solidOnly.includeTriggers = false;
  EXPECT_TRUE(world.OverlapSphereAll(inGate, 0.05f, solidOnly).empty());
}

// Every query on the same target, before and after the target is switched off.
class UnseenWhenDisabled : public QueryScene, public ::testing::WithParamInterface<bool> {};

TEST_P(UnseenWhenDisabled, DisabledCollidersAndBodiesAreNeverMet) {
  // False switches off the puck's collider alone, true its whole body.
  const bool wholeBody = GetParam();
  const BodyId striker = MakeSweeper({0, kRestY, 0});
  // Runs the five queries afresh at each call and tells, in the order ray, sphere cast, sweep,
  // overlap list and overlap buffer, which of them met the puck.
  const auto meetsPuck = [&]() {
    const std::optional<RayHit> ray = world.RayCast({0, kRestY, 0}, {0, 0, -1});
    const std::optional<RayHit> sphere = world.SphereCast({0, kRestY, 0}, 0.03f, {0, 0, -1});
    const std::optional<RayHit> sweep = world.SweepTest(striker, {0, 0, -1});
    const std::vector<ColliderId> around = world.OverlapSphereAll({0, kRestY, -2.0f}, 0.1f);
    std::array<ColliderId, 4> buffer{};
    const int written = world.OverlapSphere({0, kRestY, -2.0f}, 0.1f, buffer);
    return std::array<bool, 5>{
        ray && ray->collider == puckCollider, sphere && sphere->collider == puckCollider,
        sweep && sweep->collider == puckCollider,
        std::find(around.begin(), around.end(), puckCollider) != around.end(),
        std::find(buffer.begin(), buffer.begin() + written, puckCollider) != buffer.begin() + written};
  };
  // Shows that each query does reach the puck, without which the misses below would prove nothing.
  EXPECT_EQ(meetsPuck(), (std::array<bool, 5>{true, true, true, true, true}));
  if (wholeBody) {
    world.SetEnabled(puck, false);
  } else {
    world.SetColliderEnabled(puckCollider, false);
  }
  EXPECT_EQ(meetsPuck(), (std::array<bool, 5>{false, false, false, false, false}));
  // Must undo the same switch that was used above, so that the last check shows the puck becoming
  // visible again.
  if (wholeBody) {
    world.SetEnabled(puck, true);
  } else {
    world.SetColliderEnabled(puckCollider, true);
  }
  EXPECT_EQ(meetsPuck(), (std::array<bool, 5>{true, true, true, true, true}));
}

INSTANTIATE_TEST_SUITE_P(ColliderOrBody, UnseenWhenDisabled, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           // Names the test instances in place of an index. GoogleTest needs these
                           // names to be unique and free of spaces.
                           return param.param ? "Body" : "Collider";
                         });

TEST_F(QueryScene, IgnoredBodiesAreNotMet) {
  const BodyId ignored[] = {puck};
  QueryFilter filter;
  // Nothing stands behind the puck on this ray, so ignoring its body leaves no hit at all.
  filter.ignoreBodies = ignored;
  const std::optional<RayHit> hit = world.RayCast({0, kRestY, 0}, {0, 0, -1}, kUnlimited, filter);
  EXPECT_FALSE(hit.has_value());
}

TEST_F(QueryScene, BoundsFollowTheBody) {
  const Aabb bounds = world.GetBounds(puckCollider);
  EXPECT_NEAR(bounds.Size().x, 2.0f * kPuckRadius, 1e-4f);
  EXPECT_NEAR(bounds.Size().y, 2.0f * kHalfThickness, 1e-4f);
  EXPECT_NEAR(bounds.Centre().z, -2.0f, 1e-4f);
  world.SetPose(puck, {{1.0f, kRestY, 1.0f}});
  // Read straight after SetPose, so the bounds must not wait for a step.
  EXPECT_NEAR(world.GetBounds(puckCollider).Centre().x, 1.0f, 1e-4f);
  const Aabb right = world.GetBounds(twinRight);
  // Bounds belong to the collider, not the body: the right box is centred at x = -0.85 while the
  // twin itself is at -1.
  EXPECT_NEAR(right.Centre().x, -1.0f + 0.15f, 1e-4f);
}

TEST_F(QueryScene, ConvexHullBoundsAreTheHullsOwn) {
  // An octagonal prism like a striker, 0.42 across its flats along x.
  ConvexHullShape hull;
  for (int i = 0; i < 8; ++i) {
    // Corners start at 22.5 degrees and follow every 45, which turns a flat side, not a corner,
    // toward +x.
    const float angle = 3.14159265f / 8.0f + 3.14159265f * 0.25f * static_cast<float>(i);
    // A flat lies at reach x cos(22.5 degrees) from the axis, so dividing by that cosine puts it
    // at kStrikerRadius: for 0.21 the corners are at about 0.227.
    const float reach = kStrikerRadius / std::cos(3.14159265f / 8.0f);
    for (float y : {-kHalfThickness, kHalfThickness}) {
      hull.points.push_back({reach * std::cos(angle), y, reach * std::sin(angle)});
    }
  }
  BodyId body = world.CreateBody({.pose = {{0, 5, 0}}, .constraints = Constraints::kFrozen});
  const ColliderId collider = world.CreateCollider(body, {.shape = hull});
  ASSERT_TRUE(world.IsValid(collider));
  // The tolerance leaves room for at most 0.0015 of padding on each side, so bounds widened by a
  // larger collision margin would fail.
  EXPECT_NEAR(world.GetBounds(collider).Size().x, 2.0f * kStrikerRadius, 0.003f);
}

}  // namespace
}  // namespace physics_test
