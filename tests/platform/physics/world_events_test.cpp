// The events of a step (contacts begun with their impulse, trigger entries) and the materials
// that set friction and bounce.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "test_scene.hpp"

namespace physics_test {
namespace {

// Plays small scenes through a physics world one step at a time and checks what the world then
// reports. Both kinds of event list cover only the step just taken, so the tests read them after
// each `Step()`, stopping at the first match or counting as they go. This lookup accepts a pair in
// either order, since either collider may be `self`, and returns a pointer into the world's list.
// The material tests take the other route: they let pieces slide or collide, then compare
// distance, heading or speed with a value worked out by hand.
const ContactEvent* FindContact(const World& world, ColliderId a, ColliderId b) {
  for (const ContactEvent& event : world.ContactEvents()) {
    if ((event.self.collider == a && event.other.collider == b) ||
        (event.self.collider == b && event.other.collider == a)) {
      return &event;
    }
  }
  return nullptr;
}

class Events : public ::testing::Test {
 protected:
  Events() {
    // Let the pieces made by each test settle before they are struck.
  }
  void Settle() {
    for (int i = 0; i < 5; ++i) {
      world.Step();
    }
  }
  // Takes the first collider, so the body must have at least one.
  ColliderId ColliderOf(BodyId body) const { return world.GetColliders(body)[0]; }

  World world;
  // Must stay declared after `world`: members are initialised in declaration order and `MakeTable`
  // needs a finished world.
  Table table = MakeTable(world);
};

TEST_F(Events, AHitBeginsOneContactWhoseImpulseIsTheMomentumItGave) {
  const BodyId striker = MakeStriker(world, table, {0, kRestY, 1.0f});
  const BodyId puck = MakePuck(world, table, {0, kRestY, 0});
  Settle();
  world.SetLinearVelocity(striker, {0, 0, -20});
  const ContactEvent* hit = nullptr;
  ContactEvent copy;
  // At 20 units/s and 0.02 s a step the striker covers 0.4 units a step, so the 1 unit between
  // centres takes under three steps. Ten is only a bound that ends the loop if no hit is reported.
  for (int i = 0; i < 10 && hit == nullptr; ++i) {
    world.Step();
    hit = FindContact(world, ColliderOf(striker), ColliderOf(puck));
    if (hit != nullptr) {
      // Copied at once because the list belongs to this step, while the checks below work on the
      // event as a value.
      copy = *hit;
    }
  }
  ASSERT_NE(hit, nullptr);
  // Seen from the puck, the impulse pushes it along -z and equals its momentum now (the board's
  // friction in the rest of the step takes a little).
  const ContactEvent fromPuck = copy.self.body == puck ? copy : copy.Swapped();
  EXPECT_EQ(fromPuck.self.collider, ColliderOf(puck));
  EXPECT_EQ(fromPuck.other.body, striker);
  EXPECT_NEAR(fromPuck.impulse.z, kPuckMass * world.GetLinearVelocity(puck).z, 0.05f);
  // Guards the check above, which would also pass if impulse and velocity were both near zero.
  EXPECT_LT(fromPuck.impulse.z, -5.0f);
  // The normal points from `other` toward `self`: the striker is on the +z side, so the puck sees
  // -z.
  EXPECT_NEAR(glm::length(fromPuck.normal - glm::vec3(0, 0, -1)), 0.0f, 1e-3f);
  const ContactEvent fromStriker = fromPuck.Swapped();
  EXPECT_EQ(fromStriker.impulse, -fromPuck.impulse);
  EXPECT_EQ(fromStriker.self.body, striker);
  // The pair does not begin again while the pieces part.
  world.Step();
  EXPECT_EQ(FindContact(world, ColliderOf(striker), ColliderOf(puck)), nullptr);
}

TEST_F(Events, APieceSlidingAcrossTheBoardTouchesItOnlyOnce) {
  const BodyId puck = MakePuck(world, table, {-3.0f, kRestY + 0.2f, 0});
  int begun = 0;
  // The drop and its bounces must be over within these steps. A bounce during the slide below
  // would be a new contact and fail it.
  for (int i = 0; i < 30; ++i) {
    world.Step();
    begun += FindContact(world, ColliderOf(puck), table.surface) != nullptr ? 1 : 0;
  }
  EXPECT_GE(begun, 1);                           // landing, and a few bounces
  world.SetLinearVelocity(puck, {12, 0, 0.5f});  // over many triangles of the board
  for (int i = 0; i < 60; ++i) {
    world.Step();
    EXPECT_EQ(FindContact(world, ColliderOf(puck), table.surface), nullptr) << "step " << i;
  }
}

TEST_F(Events, EventsCarryTheUserDataOfBothSides) {
  // Starts 0.1 above rest so that the contact begins inside the loop: at 98.1 units/s^2 the fall
  // takes about 0.045 s, under three steps. The four user data values differ, so a swapped side,
  // or a body's value reported as its collider's, shows up.
  const BodyId puck = world.CreateBody({.pose = {{0, kRestY + 0.1f, 0}}, .mass = kPuckMass, .userData = 41});
  world.CreateCollider(puck, {.shape = CylinderShape{kPuckRadius, kHalfThickness}, .userData = 42});
  // The table already exists, so its values go through the setter, while the puck's come from its
  // description. Events must carry both.
  world.SetUserData(table.surface, 43);
  world.SetUserData(table.board, 44);
  const ContactEvent* landing = nullptr;
  for (int i = 0; i < 10 && landing == nullptr; ++i) {
    world.Step();
    landing = FindContact(world, world.GetColliders(puck)[0], table.surface);
  }
  ASSERT_NE(landing, nullptr);
  const ContactEvent fromPuck = landing->self.body == puck ? *landing : landing->Swapped();
  EXPECT_EQ(fromPuck.self.bodyUserData, 41u);
  EXPECT_EQ(fromPuck.self.colliderUserData, 42u);
  EXPECT_EQ(fromPuck.other.colliderUserData, 43u);
  EXPECT_EQ(fromPuck.other.bodyUserData, 44u);
  EXPECT_GT(fromPuck.impulse.y, 0.0f);  // the board pushed the puck up
}

class TriggerGate : public Events {
 protected:
  TriggerGate() {
    // The gate is thin along x and long along z, and the puck settles at x = -1, outside it, so no
    // entry is pending when a test starts.
    gateBody = world.CreateBody({.type = BodyType::kStatic, .pose = {{0, kRestY, 0}}});
    gate = world.CreateCollider(gateBody, {.shape = BoxShape{{0.1f, 0.1f, 2.0f}}, .isTrigger = true});
    puck = MakePuck(world, table, {-1.0f, kRestY, 0});
    Settle();
  }

  // Counts the entries over all the steps, reading the list after each one because the next step
  // replaces it. It also checks that each entry pairs the gate with the puck, so an entry by
  // anything else fails the test.
  int EntriesWhileSliding(glm::vec3 velocity, int steps) {
    world.SetLinearVelocity(puck, velocity);
    int entries = 0;
    for (int i = 0; i < steps; ++i) {
      world.Step();
      for (const TriggerEvent& event : world.TriggerEvents()) {
        EXPECT_EQ(event.trigger.collider, gate);
        EXPECT_EQ(event.other.collider, ColliderOf(puck));
        ++entries;
      }
    }
    return entries;
  }

  BodyId gateBody;
  ColliderId gate;
  BodyId puck;
};

TEST_F(TriggerGate, APieceCrossingATriggerEntersItOnceAndIsNotPushed) {
  // Friction stops the puck after 6 / 9.81 = 0.61 s, about 31 steps, so 40 steps include the whole
  // slide.
  EXPECT_EQ(EntriesWhileSliding({6, 0, 0}, 40), 1);
  // It went straight through and stopped where the board's friction stops it: 6^2 / (2 x 9.81).
  EXPECT_NEAR(world.GetPose(puck).position.x, -1.0f + 36.0f / (2.0f * 9.81f), 0.02f);
  EXPECT_NEAR(world.GetPose(puck).position.z, 0.0f, 1e-4f);
}

TEST_F(TriggerGate, EachNewCrossingIsANewEntry) {
  EXPECT_EQ(EntriesWhileSliding({6, 0, 0}, 40), 1);
  // The first slide ended near x = 0.83, beyond the gate, so the same speed reversed brings the
  // puck back through it to about -1.
  EXPECT_EQ(EntriesWhileSliding({-6, 0, 0}, 40), 1);
}

TEST_F(TriggerGate, ADisabledTriggerSeesNothing) {
  world.SetColliderEnabled(gate, false);
  // In 15 steps (0.3 s) the puck travels 6 x 0.3 - 9.81 x 0.3^2 / 2 = 1.36 units, to x = 0.36. It
  // has passed the gate's centre, so zero entries can't come from falling short.
  EXPECT_EQ(EntriesWhileSliding({6, 0, 0}, 15), 0);
}

TEST_F(TriggerGate, APieceEnabledInsideATriggerEntersItAgain) {
  // Placing the puck inside by its pose counts as an entry too, without any motion across the
  // gate's faces.
  world.SetPose(puck, {{0, kRestY, 0}});
  world.Step();
  ASSERT_EQ(world.TriggerEvents().size(), 1u);
  world.Step();
  EXPECT_TRUE(world.TriggerEvents().empty());  // still inside: no new entry
  world.SetEnabled(puck, false);
  // This step runs with the puck disabled, so the world sees the overlap end before the puck
  // returns.
  world.Step();
  world.SetEnabled(puck, true);
  world.Step();
  EXPECT_EQ(world.TriggerEvents().size(), 1u);
}

// ---- Materials -------------------------------------------------------------------------------

TEST_F(Events, ChangingAMaterialsFrictionChangesEveryColliderUsingItAtOnce) {
  const BodyId puck = MakePuck(world, table, {-3.0f, kRestY, 0});
  Settle();
  world.SetFriction(table.boardMaterial, 0.25f);  // combined with the pieces' 0.2: 0.05
  world.SetLinearVelocity(puck, {4, 0, 0});
  for (int i = 0; i < 150; ++i) {
    world.Step();
  }
  // Stopping distance v^2 / (2 x friction x gravity) = 16 / 9.81 = 1.63 units. With the friction
  // the board had before, 0.1 combined, it would be half that, so a collider still using the old
  // value fails. The stop comes after about 0.8 s, well within the 150 steps.
  const float expected = 4.0f * 4.0f / (2.0f * 0.05f * 98.1f);
  EXPECT_NEAR(world.GetPose(puck).position.x + 3.0f, expected, 0.02f * expected);
  EXPECT_EQ(world.GetFriction(table.boardMaterial), 0.25f);
}

// A striker meets a resting puck 30 degrees off centre. Friction between the two turns the puck
// off the line of centres by atan(friction) while they slide on each other (degrees).
float ThrowOfACut(World& world, const Table& table) {
  const float reach = kStrikerRadius + kPuckRadius;
  const float offset = reach * 0.5f;  // sin 30 degrees
  const BodyId striker = MakeStriker(world, table, {offset, kRestY, 0.8f}, Constraints::kUpright);
  const BodyId puck = MakePuck(world, table, {0, kRestY, 0}, Constraints::kUpright);
  world.Step();
  world.SetLinearVelocity(striker, {0, 0, -20});
  // Ends on the step in which the puck first moves. The exact comparison with zero relies on a
  // resting puck having no velocity at all.
  for (int i = 0; i < 20 && glm::length(world.GetLinearVelocity(puck)) == 0.0f; ++i) {
    world.Step();
  }
  // From the striker's centre to the puck's at the moment they touch. The striker keeps x = offset
  // while moving along -z, so the rest of the distance `reach` lies along z.
  const glm::vec3 line = glm::normalize(glm::vec3(-offset, 0, -std::sqrt(reach * reach - offset * offset)));
  const glm::vec3 velocity = world.GetLinearVelocity(puck);
  const glm::vec3 heading = glm::normalize(glm::vec3(velocity.x, 0, velocity.z));
  // For unit vectors the cross product's y is the sine of the angle and the dot product its
  // cosine. `abs` drops the side the puck was turned to, and 57.29578 converts radians to degrees.
  return std::atan2(std::abs(glm::cross(line, heading).y), glm::dot(line, heading)) * 57.29578f;
}

TEST(PairFriction, SetsTheThrowOfACutInPlaceOfTheCombinedFriction) {
  struct Case {
    const char* name;
    // Empty leaves the pair unset, so the combined friction applies. That differs from 0, which is
    // a set value.
    std::optional<float> pairFriction;
    float expectedFriction;
  };
  for (const Case& c :
       {Case{"combined: 0.2 x 0.2", std::nullopt, 0.04f}, Case{"the pair's own", 0.01f, 0.01f},
        Case{"none at all", 0.0f, 0.0f}, Case{"negative is none", -0.5f, 0.0f}}) {
    // A new world for each case, so that no pair friction carries over from the one before.
    World world;
    const Table table = MakeTable(world);
    if (c.pairFriction) {
      // Striker and puck share one material, so the pair is that material with itself.
      world.SetPairFriction(table.pieceMaterial, table.pieceMaterial, *c.pairFriction);
    }
    // A friction of 0.04 gives 2.29 degrees and 0.01 gives 0.57, so the tolerance of 0.1 tells the
    // cases apart.
    EXPECT_NEAR(ThrowOfACut(world, table), std::atan(c.expectedFriction) * 57.29578f, 0.1f) << c.name;
  }
}

TEST(PairFriction, StaysWhenAMaterialChangesAndGoesWhenClearedOrDestroyed) {
  World world;
  const MaterialId a = world.CreateMaterial({.friction = 0.2f});
  const MaterialId b = world.CreateMaterial({.friction = 0.5f});
  world.SetPairFriction(b, a, 0.3f);
  world.SetFriction(a, 0.9f);
  EXPECT_EQ(world.GetPairFriction(a, b), 0.3f);
  world.SetPairFriction(a, b, 0.4f);  // either order names the same pair
  EXPECT_EQ(world.GetPairFriction(b, a), 0.4f);
  // A material paired with itself is an entry of its own, not set by naming the material in
  // another pair.
  EXPECT_FALSE(world.GetPairFriction(a, a).has_value());
  world.ClearPairFriction(a, b);
  EXPECT_FALSE(world.GetPairFriction(a, b).has_value());

  // Set again after the clearing, so that destroying `b` is what removes it.
  world.SetPairFriction(a, b, 0.3f);
  world.DestroyMaterial(b);
  EXPECT_FALSE(world.GetPairFriction(a, b).has_value());
}

TEST(PairFriction, ACutWithTheCombinedFrictionAgainAfterClearing) {
  World world;
  const Table table = MakeTable(world);
  world.SetPairFriction(table.pieceMaterial, table.pieceMaterial, 0.0f);
  world.ClearPairFriction(table.pieceMaterial, table.pieceMaterial);
  // Checks the hit itself, not just the getter: a zero left behind by the clearing would give no
  // throw instead of 2.29 degrees.
  EXPECT_NEAR(ThrowOfACut(world, table), std::atan(0.04f) * 57.29578f, 0.1f);
}

struct BounceCase {
  const char* name;
  Combine pieceMode;
  Combine wallMode;
  float pieceRestitution;
  float wallRestitution;
  // Share of the approach speed kept after the bounce, from 0 (stops at the wall) to 1.
  float expected;
};

class Bounce : public ::testing::TestWithParam<BounceCase> {};

TEST_P(Bounce, RestitutionOfAPairFollowsTheCombineRule) {
  const BounceCase c = GetParam();
  // Without gravity or a board, the wall is the only thing that changes the puck's speed.
  World world({.gravity = {0, 0, 0}});
  const MaterialId wallMaterial =
      world.CreateMaterial({.restitution = c.wallRestitution, .restitutionCombine = c.wallMode});
  const MaterialId pieceMaterial =
      world.CreateMaterial({.restitution = c.pieceRestitution, .restitutionCombine = c.pieceMode});
  const BodyId wall = world.CreateBody({.type = BodyType::kStatic, .pose = {{1.0f, 0, 0}}});
  world.CreateCollider(wall, {.shape = BoxShape{{0.5f, 0.5f, 0.5f}}, .material = wallMaterial});
  const BodyId puck = world.CreateBody({.mass = kPuckMass});
  world.CreateCollider(puck,
                       {.shape = CylinderShape{kPuckRadius, kHalfThickness}, .material = pieceMaterial});
  world.SetLinearVelocity(puck, {10, 0, 0});
  for (int i = 0; i < 10; ++i) {
    world.Step();
  }
  // The puck goes in along +x and comes back along -x: 0.9 x 0.8 = 0.72 turns 10 into -7.2.
  EXPECT_NEAR(world.GetLinearVelocity(puck).x, -10.0f * c.expected, 0.05f) << c.name;
}

// Where the two modes differ, one is used for the pair: maximum beats average (0.9, not 0.7), and
// so does minimum (0.5).
INSTANTIATE_TEST_SUITE_P(
    Table, Bounce,
    ::testing::Values(BounceCase{"multiply", Combine::kMultiply, Combine::kMultiply, 0.9f, 0.8f, 0.72f},
                      BounceCase{"average", Combine::kAverage, Combine::kAverage, 0.9f, 0.5f, 0.7f},
                      BounceCase{"the larger mode wins", Combine::kAverage, Combine::kMaximum, 0.9f, 0.5f,
                                 0.9f},
                      BounceCase{"minimum", Combine::kMinimum, Combine::kAverage, 0.9f, 0.5f, 0.5f},
                      BounceCase{"dead wall", Combine::kMultiply, Combine::kMultiply, 0.9f, 0.0f, 0.0f}));

// Pieces on the board, where a hit starts from a hair's gap: the whole bounce is kept even at low
// speed (Bullet's solver alone takes the gap off the bounce).
class PieceBounce : public ::testing::TestWithParam<float> {};

TEST_P(PieceBounce, EqualPucksPartAtThePiecesRestitution) {
  World world;
  const Table table = MakeTable(world);
  world.SetFriction(table.boardMaterial, 0.0f);  // so the speeds around the hit are the hit's own
  const BodyId moving = MakePuck(world, table, {0, kRestY, 0.4f});
  const BodyId target = MakePuck(world, table, {0, kRestY, 0});
  world.Step();
  world.SetLinearVelocity(moving, {0, 0, -GetParam()});
  float approach = 0.0f;
  for (int i = 0; i < 20 && glm::length(world.GetLinearVelocity(target)) == 0.0f; ++i) {
    // Read before each step, so when the loop ends it holds the speed just before the hit.
    approach = -world.GetLinearVelocity(moving).z;
    world.Step();
  }
  // Both move along -z with the target faster, so this difference is positive. At 10 units/s equal
  // masses leave at about 0.77 and 9.23, which is 8.46 apart.
  const float apart = world.GetLinearVelocity(moving).z - world.GetLinearVelocity(target).z;
  EXPECT_NEAR(apart / approach, 0.92f * 0.92f, 0.02f);
}

// At 40 units/s the puck would cover 0.8 units in a step, twice the distance between the centres,
// so the hit must be caught within a step.
INSTANTIATE_TEST_SUITE_P(Speeds, PieceBounce, ::testing::Values(3.0f, 10.0f, 40.0f));

TEST(Materials, OutOfRangeValuesAreClampedAndADestroyedMaterialFallsBackToTheDefault) {
  World world;
  const MaterialId material = world.CreateMaterial({.friction = -1.0f, .restitution = 3.0f});
  EXPECT_EQ(world.GetFriction(material), 0.0f);
  EXPECT_EQ(world.GetRestitution(material), 1.0f);
  const BodyId body = world.CreateBody({.type = BodyType::kStatic});
  const ColliderId collider = world.CreateCollider(body, {.shape = BoxShape{}, .material = material});
  EXPECT_EQ(world.GetMaterial(collider), material);
  // The collider still uses this material. It must outlive it and move to the default instead of
  // keeping a dead id.
  world.DestroyMaterial(material);
  EXPECT_EQ(world.GetMaterial(collider), world.DefaultMaterial());
  world.DestroyMaterial(world.DefaultMaterial());  // refused
  // Reading the friction shows that the default still exists, with its value unchanged.
  EXPECT_EQ(world.GetFriction(world.DefaultMaterial()), 0.5f);
}

}  // namespace
}  // namespace physics_test
