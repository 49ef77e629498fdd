// The pockets as the opponent's search sees them on the real board: which lines its sweeps take for
// pocketed shots, the rebound's sphere reaching a pocket, and the markers it aims the pocket-aimed
// shot at.

#include <gtest/gtest.h>

#include "bot_table.hpp"
#include "match/tags.hpp"
#include "platform/physics_scene/collider.hpp"

namespace bot_test {
namespace {

namespace tags = match::tags;

/// The tag of what a query met first ("" for nothing).
std::string TagOf(const std::optional<platform::PhysicsHit>& hit) {
  const platform::Collider* collider = hit ? hit->collider.Get() : nullptr;
  return collider != nullptr ? collider->GetObject().Tag() : std::string();
}

struct LineCase {
  const char* name;
  float offset;  // how far the puck's line passes from the hole's centre (world units)
  bool pocketed;
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class PocketLine : public BotTable, public ::testing::WithParamInterface<LineCase> {};

TEST_P(PocketLine, APuckSweptAlongTheDiagonalCountsAsPocketedOnlyWhenItsLineIsNearTheCentre) {
  const LineCase& c = GetParam();
  SearchRig rig(*this, *manager);
  rig.search->EnterSearchState();  // markers shown, surface collider off: what the chain test sees
  const glm::vec3 pocket = PocketAt(0);
  const glm::vec3 in = glm::normalize(glm::vec3(pocket.x, 0.0f, pocket.z));  // toward the pocket
  const glm::vec3 side(-in.z, 0.0f, in.x);
  const glm::vec3 start = pocket - in * 2.0f + side * c.offset;
  RigidBody& puck = Put("WhitePuck1", start.x, start.z);
  const auto hit = manager->Physics().SweepTest(puck, in, 100.0f, {.includeTriggers = true});
  if (c.pocketed) {
    EXPECT_EQ(TagOf(hit), tags::kPocket);
  } else {
    EXPECT_NE(TagOf(hit), tags::kPocket);
  }
}

// On the diagonal, lines within about 0.06 of the centre go in (the guards stop the others); the
// mouth once took any line within 0.28.
INSTANTIATE_TEST_SUITE_P(Offsets, PocketLine,
                         ::testing::Values(LineCase{"Centred", 0.0f, true},
                                           LineCase{"FourHundredthsOff", 0.04f, true},
                                           LineCase{"FourHundredthsOffTheOtherWay", -0.04f, true},
                                           LineCase{"ATenthOff", 0.1f, false},
                                           LineCase{"ATenthOffTheOtherWay", -0.1f, false},
                                           LineCase{"AQuarterOff", 0.25f, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(BotTable, TheReboundsSphereReachesAPocketWhileTheBoardsBodyIsHidden) {
  SearchRig rig(*this, *manager);
  const glm::vec3 pocket = PocketAt(0);
  const glm::vec3 in = glm::normalize(glm::vec3(pocket.x, 0.0f, pocket.z));
  const glm::vec3 side(-in.z, 0.0f, in.x);
  const auto sphereAt = [&](float offset) {
    return TagOf(manager->Physics().SphereCast(pocket - in * 1.5f + side * offset, 0.16f, in, 30.0f));
  };
  // A sphere of a puck's radius at the pieces' height dips below the surface, where the top edges
  // of the hole's walls stand round the hole: on the table as it plays, they stop it.
  EXPECT_NE(sphereAt(0.0f), tags::kPocket);
  // The search hides the board's body and the walls with it: the sphere then takes the lines a
  // swept puck takes.
  rig.search->EnterSearchState();
  for (const float offset : {0.0f, 0.04f, -0.04f}) {
    EXPECT_EQ(sphereAt(offset), tags::kPocket) << offset;
  }
  for (const float offset : {0.15f, -0.15f}) {
    EXPECT_NE(sphereAt(offset), tags::kPocket) << offset;
  }
  // A puck crossing the hole 0.3 from its centre, toward the rail behind it, is stopped by the rail.
  const float sx = pocket.x > 0.0f ? 1.0f : -1.0f;
  const float sz = pocket.z > 0.0f ? 1.0f : -1.0f;
  RigidBody& puck = Put("WhitePuck1", pocket.x - 1.5f * sx, pocket.z - 0.3f * sz);
  const auto hit = manager->Physics().SweepTest(puck, {sx, 0.0f, 0.0f}, 100.0f, {.includeTriggers = true});
  ASSERT_TRUE(hit.has_value());
  EXPECT_NE(TagOf(hit), tags::kPocket);
  // Put back, the walls are in the way again.
  rig.search->LeaveSearchState();
  EXPECT_NE(sphereAt(0.0f), tags::kPocket);
}

TEST_F(BotTable, ThePocketAimedShotAimsAtAPocketEvenFromTheBoardsCentre) {
  if (Object* markers = manager->dummyPockets.Get())
    markers->SetActive(true);
  RigidBody& puck = Put("WhitePuck1", 0.2f, -0.3f);
  SearchRig rig(*this, *manager);
  rig.search->EnterSearchState();
  const glm::vec3 from(puck.GetTransform().Position().x, match::kRestHeight, BaselineZ());
  Dummy().GetTransform().SetPosition(from);
  const glm::vec3 to =
      glm::normalize(glm::vec3(puck.GetTransform().Position() - from) * glm::vec3(1.0f, 0.0f, 1.0f));
  const auto contact = manager->Physics().SweepTest(Dummy(), to);
  ASSERT_TRUE(contact.has_value());
  ASSERT_EQ(contact->body.Get(), &puck);
  Dummy().GetObject().SetActive(false);
  rig.search->LeaveSearchState();
  manager->sweepData3s = {
      bot::SweepData3(from, to, *contact, puck.GetObject().SelfRef(), 0.0f, glm::vec3(0.0f))};

  const std::optional<bot::SweepData3> shot = opponent->ChoosePocketAimedShot(*manager);
  ASSERT_TRUE(shot.has_value());
  // The point aimed at is the nearest of the four markers, and the distance is the puck's to it.
  const glm::vec3 aimedAt = shot->hit.point - shot->pocketDir;
  int nearest = 0;
  for (int i = 1; i < 4; ++i) {
    if (glm::distance(puck.GetTransform().Position(), PocketAt(i)) <
        glm::distance(puck.GetTransform().Position(), PocketAt(nearest))) {
      nearest = i;
    }
  }
  EXPECT_LT(glm::distance(aimedAt, PocketAt(nearest)), 1e-4f) << aimedAt.x << ", " << aimedAt.z;
  EXPECT_NEAR(shot->pocketDist, glm::distance(puck.GetTransform().Position(), PocketAt(nearest)), 1e-4f);
}

}  // namespace
}  // namespace bot_test
