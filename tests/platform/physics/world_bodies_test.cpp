// Bodies: the continuous force, the three constraint sets, gravity, damping, poses, enabling, and
// what stale handles and refused definitions do.

#include <gtest/gtest.h>

#include <cmath>

#include "test_scene.hpp"

namespace physics_test {
namespace {

// Turns the body's own y axis into world space. The y part of the result is the cosine of the
// tilt, so 1 means level, and a turn about y alone leaves it unchanged.
glm::vec3 UpAxis(const Pose& pose) {
  return pose.rotation * glm::vec3(0, 1, 0);
}

// ---- The continuous force --------------------------------------------------------------------

struct ForceCase {
  int subSteps;
  float mass;
  glm::vec3 force;
};

class ContinuousForce : public ::testing::TestWithParam<ForceCase> {};

// The body is alone in its world and has no gravity, so the force is the one thing that can change
// its speed. In the first case 4500 over a step of 0.02 s gives a momentum of 90, or 60 units/s at
// mass 1.5, and the sub-step count must not change that.
TEST_P(ContinuousForce, GivesForceTimesTheStepAsMomentumWhateverTheSubSteps) {
  const ForceCase c = GetParam();
  World world({.subSteps = c.subSteps});
  const BodyId body = world.CreateBody({.mass = c.mass, .gravity = false});
  world.CreateCollider(body, {.shape = CylinderShape{kStrikerRadius, kHalfThickness}});
  world.AddForce(body, c.force);
  world.Step();
  const glm::vec3 momentum = world.GetLinearVelocity(body) * c.mass;
  const glm::vec3 expected = c.force * kFixedStep;
  // The tolerance scales with the expected momentum, because the cases run from 0.02 (a force of
  // 1) to about 142.5 (a force of 7125).
  EXPECT_NEAR(glm::length(momentum - expected), 0.0f, 1e-5f * glm::length(expected));
  // The force is used up by that step.
  world.Step();
  // No force is added before the second step, so a force that was kept would show here as a
  // doubled momentum.
  EXPECT_NEAR(glm::length(world.GetLinearVelocity(body) * c.mass - expected), 0.0f,
              1e-5f * glm::length(expected));
}

INSTANTIATE_TEST_SUITE_P(Table, ContinuousForce,
                         ::testing::Values(ForceCase{1, 1.5f, {4500, 0, 0}},
                                           ForceCase{7, 1.5f, {0, 0, -4500}},
                                           ForceCase{8, 1.5f, {3000, 0, 3000}},
                                           ForceCase{10, 0.6f, {1, 0, 0}},
                                           ForceCase{20, 1.5f, {-7125, 0, 120}}));

// Worked through, the two forces give 1500 x 0.02 / 1.5 = 20 units/s and friction takes about
// 0.196 of it. The tolerance of 0.02 is far below both the friction loss and the share of either
// force, so losing one of them fails the test.
TEST(ContinuousForceOnTheBoard, ForcesOfOneStepAddUp) {
  World world;
  const Table table = MakeTable(world);
  const BodyId striker = MakeStriker(world, table, {0, kRestY, 0});
  world.AddForce(striker, {1000, 0, 0});
  world.AddForce(striker, {500, 0, 0});
  world.Step();
  // Board friction takes friction x g x 0.02 s of speed in that step (0.1 x 98.1 x 0.02).
  const float expected = 1500.0f * kFixedStep / kStrikerMass - 0.1f * 98.1f * kFixedStep;
  EXPECT_NEAR(world.GetLinearVelocity(striker).x, expected, 0.02f);
}

// ---- Constraint sets -------------------------------------------------------------------------

class ConstraintSets : public ::testing::Test {
 protected:
  // Must stay declared before the table: members are initialised in declaration order, and
  // MakeTable builds its bodies in this world.
  World world;
  Table table = MakeTable(world);
};

TEST_F(ConstraintSets, AFrozenBodyDoesNotMoveUnderAForce) {
  const BodyId puck = MakePuck(world, table, {1, kRestY, 1}, Constraints::kFrozen);
  world.AddForce(puck, {5000, 0, 0});
  world.SetLinearVelocity(puck, {3, 0, 0});  // refused: a frozen body has no velocity
  for (int i = 0; i < 5; ++i) {
    world.Step();
  }
  // Compared exactly, because a frozen body must not even pick up rounding from being stepped,
  // with gravity acting besides the force.
  EXPECT_EQ(world.GetPose(puck).position, glm::vec3(1, kRestY, 1));
  EXPECT_EQ(world.GetLinearVelocity(puck), glm::vec3(0.0f));
}

// The centres start 1.5 apart and the pieces touch at 0.21 + 0.16 = 0.37. At 40 units/s the
// striker covers that gap of 1.13 in about 0.028 s, during the second step, so three steps leave
// time for the bounce and little for friction to slow the return.
TEST_F(ConstraintSets, AFrozenBodyDoesNotMoveWhenHitAndThePieceBouncesOff) {
  const BodyId frozen = MakePuck(world, table, {0, kRestY, 0}, Constraints::kFrozen);
  const Pose before = world.GetPose(frozen);
  const BodyId striker = MakeStriker(world, table, {0, kRestY, 1.5f});
  world.SetLinearVelocity(striker, {0, 0, -40});
  for (int i = 0; i < 3; ++i) {
    world.Step();
  }
  EXPECT_EQ(world.GetPose(frozen).position, before.position);
  EXPECT_EQ(world.GetPose(frozen).rotation, before.rotation);
  // Sent back as from a wall, with the pieces' restitution (0.92 x 0.92).
  EXPECT_NEAR(world.GetLinearVelocity(striker).z, 0.846f * 40.0f, 2.0f);
}

// The puck starts one unit above its resting height, so it is falling when it is frozen. The speed
// is read before another step runs, which shows that SetConstraints itself clears it.
TEST_F(ConstraintSets, FreezingStopsABodyAtOnceAndFreeingLetsItFall) {
  const BodyId puck = MakePuck(world, table, {0, kRestY + 1.0f, 0});
  world.Step();
  world.SetConstraints(puck, Constraints::kFrozen);
  EXPECT_EQ(world.GetLinearVelocity(puck), glm::vec3(0.0f));
  const float held = world.GetPose(puck).position.y;
  world.Step();
  EXPECT_EQ(world.GetPose(puck).position.y, held);
  world.SetConstraints(puck, Constraints::kFree);
  world.Step();
  EXPECT_LT(world.GetPose(puck).position.y, held);
}

TEST_F(ConstraintSets, AnUprightBodySlidesAndTurnsAboutYButNeverTips) {
  const BodyId puck = MakePuck(world, table, {0, kRestY, 0}, Constraints::kUpright);
  world.SetAngularVelocity(puck, {4, 6, -3});
  // The x and z parts are dropped as the velocity is set, not at the next step; only the spin
  // about y is left.
  EXPECT_EQ(world.GetAngularVelocity(puck), glm::vec3(0, 6, 0));
  world.SetLinearVelocity(puck, {5, 0, 2});
  for (int i = 0; i < 10; ++i) {
    world.Step();
  }
  const Pose pose = world.GetPose(puck);
  EXPECT_GT(pose.position.x, 0.5f);
  EXPECT_GT(pose.position.z, 0.2f);
  EXPECT_NEAR(pose.position.y, kRestY, 1e-3f);
  // Turned about y until the board's friction stopped the spin: 6^2 / (2 x 4/3 x 0.1 x 98.1 / 0.16) rad.
  EXPECT_NEAR(glm::angle(pose.rotation), 0.22f, 0.02f);
  // The turn about y does not affect this product, so any departure from 1 is tipping.
  EXPECT_NEAR(glm::dot(UpAxis(pose), glm::vec3(0, 1, 0)), 1.0f, 1e-5f);
}

// A piece sliding off a ledge: a free one tips over the edge, an upright one stays level while it
// falls.
TEST_F(ConstraintSets, OffALedgeAFreePieceTipsAndAnUprightOneStaysLevel) {
  // A world of its own, without the table. The colliders below name no material, and the low
  // default friction lets both pieces keep enough speed to clear the edge.
  World ledgeWorld({.defaultMaterial = {.friction = 0.1f}});
  const BodyId ledge = ledgeWorld.CreateBody({.type = BodyType::kStatic});
  // Moved down by its half height, the box has its top at y = 0 and its edge at x = 1.
  ledgeWorld.CreateCollider(ledge, {.shape = BoxShape{{1, 0.5f, 1}}, .localPose = {{0, -0.5f, 0}}});
  const BodyId free = ledgeWorld.CreateBody({.pose = {{0.7f, kHalfThickness, 0}}, .mass = kPuckMass});
  ledgeWorld.CreateCollider(free, {.shape = CylinderShape{kPuckRadius, kHalfThickness}});
  // Placed 0.5 away in z, more than the two radii together (0.32), so the pieces slide side by
  // side without touching.
  const BodyId upright = ledgeWorld.CreateBody(
      {.pose = {{0.7f, kHalfThickness, 0.5f}}, .mass = kPuckMass, .constraints = Constraints::kUpright});
  ledgeWorld.CreateCollider(upright, {.shape = CylinderShape{kPuckRadius, kHalfThickness}});
  ledgeWorld.SetLinearVelocity(free, {2, 0, 0});
  ledgeWorld.SetLinearVelocity(upright, {2, 0, 0});
  // 15 steps are 0.3 s. Friction aside, at 2 units/s a centre passes the edge after 0.15 s and the
  // trailing rim after 0.23 s, so the upright piece, which cannot tip, still has time to drop
  // below -0.1.
  for (int i = 0; i < 15; ++i) {
    ledgeWorld.Step();
  }
  EXPECT_LT(ledgeWorld.GetPose(upright).position.y, -0.1f);
  EXPECT_NEAR(glm::dot(UpAxis(ledgeWorld.GetPose(upright)), glm::vec3(0, 1, 0)), 1.0f, 1e-5f);
  // A cosine below 0.99 is a tilt of more than about 8 degrees.
  EXPECT_LT(glm::dot(UpAxis(ledgeWorld.GetPose(free)), glm::vec3(0, 1, 0)), 0.99f);
}

// Friction needs the normal force of gravity; an upright body keeps it. A piece sliding at v on the
// board stops after v^2 / (2 x friction x g), with friction 0.5 x 0.2.
struct SlideCase {
  Constraints constraints;
  float speed;
};

class SlidingDistance : public ::testing::TestWithParam<SlideCase> {};

// Speed 4 should slide 16 / 19.62 = 0.82 units and speed 9 should slide 81 / 19.62 = 4.13.
// Starting at x = -3, the longer slide ends near 1.13, well short of the rail at 3.7, so no bounce
// disturbs the distance.
TEST_P(SlidingDistance, MatchesCoulombFriction) {
  World world;
  const Table table = MakeTable(world);
  const BodyId puck = MakePuck(world, table, {-3.0f, kRestY, 0}, GetParam().constraints);
  world.Step();
  world.SetLinearVelocity(puck, {GetParam().speed, 0, 0});
  // 200 steps are 4 s, while the faster puck stops after about 9 / 9.81 = 0.92 s; the rest of the
  // time shows that it stays where it stopped.
  for (int i = 0; i < 200; ++i) {
    world.Step();
  }
  const float expected = GetParam().speed * GetParam().speed / (2.0f * 0.1f * 98.1f);
  EXPECT_NEAR(world.GetPose(puck).position.x + 3.0f, expected, 0.01f * expected + 0.01f);
  EXPECT_NEAR(world.GetPose(puck).position.z, 0.0f, 1e-4f);  // straight
}

INSTANTIATE_TEST_SUITE_P(Table, SlidingDistance,
                         ::testing::Values(SlideCase{Constraints::kFree, 4.0f},
                                           SlideCase{Constraints::kFree, 9.0f},
                                           SlideCase{Constraints::kUpright, 4.0f},
                                           SlideCase{Constraints::kUpright, 9.0f}));

// ---- Gravity, damping, pose, enabling --------------------------------------------------------

TEST(BodyMotion, GravitySwitchesOffAndOn) {
  World world;
  const BodyId ball = world.CreateBody({.pose = {{0, 5, 0}}, .gravity = false});
  world.CreateCollider(ball, {.shape = SphereShape{0.1f}});
  for (int i = 0; i < 10; ++i) {
    world.Step();
  }
  // Exact, since without gravity nothing acts on the ball. The world has no board either, so the
  // later fall is not interrupted.
  EXPECT_EQ(world.GetPose(ball).position.y, 5.0f);
  world.SetGravityEnabled(ball, true);
  for (int i = 0; i < 10; ++i) {
    world.Step();
  }
  // 0.2 s of free fall at 98.1 units/s^2.
  EXPECT_NEAR(world.GetLinearVelocity(ball).y, -98.1f * 0.2f, 0.01f);
}

TEST(BodyMotion, DampingIsAnExponentialDecayRate) {
  World world;
  const BodyId ball = world.CreateBody({.gravity = false});
  world.CreateCollider(ball, {.shape = SphereShape{0.1f}});
  world.SetDamping(ball, 2.0f, 3.0f);
  world.SetLinearVelocity(ball, {10, 0, 0});
  world.SetAngularVelocity(ball, {0, 10, 0});
  // 50 steps make one second, so the rates 2 and 3 appear directly as exponents: about 1.353 is
  // left of the linear speed and 0.498 of the spin.
  for (int i = 0; i < 50; ++i) {
    world.Step();
  }
  EXPECT_NEAR(world.GetLinearVelocity(ball).x, 10.0f * std::exp(-2.0f), 1e-3f);
  EXPECT_NEAR(world.GetAngularVelocity(ball).y, 10.0f * std::exp(-3.0f), 1e-3f);
}

TEST(BodyMotion, ASetPoseIsWhereTheNextStepStarts) {
  World world;
  const Table table = MakeTable(world);
  const BodyId puck = MakePuck(world, table, {0, kRestY, 0});
  // One unit above rest, clear of the board, so no contact can disturb the position or the turn
  // during the step that follows.
  world.SetPose(puck, {{2.0f, kRestY + 1.0f, -1.0f}, glm::angleAxis(0.5f, glm::vec3(0, 1, 0))});
  const Pose set = world.GetPose(puck);
  EXPECT_EQ(set.position, glm::vec3(2.0f, kRestY + 1.0f, -1.0f));
  world.Step();
  const Pose after = world.GetPose(puck);
  EXPECT_NEAR(after.position.x, 2.0f, 1e-5f);
  EXPECT_LT(after.position.y, kRestY + 1.0f);  // falling from there
  EXPECT_NEAR(glm::angle(after.rotation), 0.5f, 1e-4f);
}

TEST(BodyMotion, ADisabledBodyStandsStillAndComesBackAsItWas) {
  World world;
  const Table table = MakeTable(world);
  const BodyId puck = MakePuck(world, table, {0, kRestY, 0});
  world.Step();
  world.SetLinearVelocity(puck, {3, 0, 0});
  world.SetEnabled(puck, false);
  for (int i = 0; i < 10; ++i) {
    world.Step();
  }
  EXPECT_FALSE(world.IsEnabled(puck));
  EXPECT_NEAR(world.GetPose(puck).position.x, 0.0f, 1e-6f);
  // The velocity is kept untouched while the body is disabled: neither friction nor gravity wears
  // it down, and it is not applied to the position.
  EXPECT_EQ(world.GetLinearVelocity(puck), glm::vec3(3, 0, 0));
  world.SetEnabled(puck, true);
  world.Step();
  // One step at 3 units/s moves the puck about 0.06, less a little for friction, so half of that
  // is a comfortable lower bound.
  EXPECT_GT(world.GetPose(puck).position.x, 0.03f);
}

TEST(BodyMotion, MassSetsHowMuchAForceMoves) {
  World world;
  const BodyId ball = world.CreateBody({.gravity = false});
  world.CreateCollider(ball, {.shape = SphereShape{0.1f}});
  world.SetMass(ball, 2.0f);
  // A refused mass leaves the earlier one in force, so the expected speed is 100 x 0.02 / 2 = 1.
  world.SetMass(ball, -1.0f);  // refused
  EXPECT_EQ(world.GetMass(ball), 2.0f);
  world.AddForce(ball, {100, 0, 0});
  world.Step();
  EXPECT_NEAR(world.GetLinearVelocity(ball).x, 100.0f * kFixedStep / 2.0f, 1e-5f);
}

// ---- Handles and refused definitions ---------------------------------------------------------

TEST(Handles, ADestroyedBodyTakesItsCollidersAndItsHandlesGoStale) {
  World world;
  const BodyId body = world.CreateBody({.userData = 7});
  const ColliderId first = world.CreateCollider(body, {.shape = SphereShape{0.1f}, .userData = 8});
  const ColliderId second = world.CreateCollider(body, {.shape = BoxShape{}, .localPose = {{1, 0, 0}}});
  ASSERT_EQ(world.GetColliders(body).size(), 2u);
  // The colliders are listed in the order they were created.
  EXPECT_EQ(world.GetColliders(body)[0], first);
  EXPECT_EQ(world.GetColliders(body)[1], second);
  EXPECT_EQ(world.GetUserData(body), 7u);
  EXPECT_EQ(world.GetUserData(first), 8u);
  world.DestroyBody(body);
  EXPECT_FALSE(world.IsValid(body));
  EXPECT_FALSE(world.IsValid(first));
  EXPECT_FALSE(world.IsValid(second));
  // The slot is reused under a new generation: the old handle stays stale.
  const BodyId next = world.CreateBody({});
  // The same index with another generation is what tells the new body from the old one, so
  // comparing indices alone would confuse them.
  EXPECT_EQ(next.index, body.index);
  EXPECT_NE(next.generation, body.generation);
  EXPECT_FALSE(world.IsValid(body));
}

TEST(Handles, RefusedCollidersGiveTheNullHandle) {
  World world;
  const BodyId dynamic = world.CreateBody({});
  // The mesh itself is well formed, with four vertices and two triangles; it is refused because
  // the body is dynamic. The next three shapes fail for their sizes: a zero half extent, a
  // negative half thickness, and a hull of two points, which encloses no volume.
  EXPECT_TRUE(world.CreateCollider(dynamic, {.shape = GridBoard(1, 1, 0)}).IsNull());
  EXPECT_TRUE(world.CreateCollider(dynamic, {.shape = BoxShape{{1, 0, 1}}}).IsNull());
  EXPECT_TRUE(world.CreateCollider(dynamic, {.shape = CylinderShape{0.1f, -1}}).IsNull());
  EXPECT_TRUE(world.CreateCollider(dynamic, {.shape = ConvexHullShape{{{0, 0, 0}, {1, 0, 0}}}}).IsNull());
  const BodyId fixed = world.CreateBody({.type = BodyType::kStatic});
  // A static body may carry a mesh, so here the indices are at fault: first two of them, which do
  // not make a triangle, then three that point past the single vertex.
  EXPECT_TRUE(world.CreateCollider(fixed, {.shape = TriangleMeshShape{{{0, 0, 0}}, {0, 0}}}).IsNull());
  EXPECT_TRUE(world.CreateCollider(fixed, {.shape = TriangleMeshShape{{{0, 0, 0}}, {0, 1, 2}}}).IsNull());
  EXPECT_TRUE(world.GetColliders(dynamic).empty());
  EXPECT_TRUE(world.GetColliders(fixed).empty());
}

#ifdef NDEBUG
// With asserts compiled out, setters given a stale handle change nothing, and getters return zero,
// empty or null values instead of the destroyed body's last state.
TEST(Handles, StaleHandlesAreSafeNoOpsInReleaseBuilds) {
  World world;
  const BodyId body = world.CreateBody({.pose = {{1, 2, 3}}});
  const ColliderId collider = world.CreateCollider(body, {.shape = SphereShape{0.1f}});
  world.DestroyBody(body);
  world.SetPose(body, {{4, 5, 6}});
  world.AddForce(body, {1, 0, 0});
  world.SetColliderEnabled(collider, false);
  EXPECT_EQ(world.GetPose(body).position, glm::vec3(0.0f));
  EXPECT_EQ(world.GetLinearVelocity(body), glm::vec3(0.0f));
  EXPECT_TRUE(world.GetColliders(body).empty());
  EXPECT_TRUE(world.GetBody(collider).IsNull());
  EXPECT_FALSE(world.SweepTest(body, {1, 0, 0}).has_value());
  EXPECT_TRUE(world.CreateCollider(body, {}).IsNull());
  world.Step();
}
#else
TEST(HandlesDeathTest, StaleHandlesAssertInDebugBuilds) {
  World world;
  const BodyId body = world.CreateBody({});
  world.DestroyBody(body);
  // The statement runs in a child process that must die with this text in its error output, so the
  // world in the test itself lives on for the next check.
  EXPECT_DEATH(world.SetPose(body, {}), "stale or null body handle");
  // A default-made handle is null and never named a collider, yet it meets the same assert as a
  // stale one.
  EXPECT_DEATH((void)world.GetBounds(ColliderId{}), "stale or null collider handle");
}
#endif

}  // namespace
}  // namespace physics_test
