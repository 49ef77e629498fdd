// The rack reset: every puck back in the rack, upright, with the pocket sensors armed again.

#include <gtest/gtest.h>

#include "match/pocket_script.hpp"
#include "match/rack.hpp"
#include "match/tags.hpp"
#include "match/turn_camera.hpp"
#include "modes/practice_manager.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "support/quickplay_fixture.hpp"

namespace {

using match_test::QuickPlayGame;
using platform::Object;
using platform::physics::Constraints;

TEST_F(QuickPlayGame, ARackResetPutsEveryPuckBackUprightWithTheSensorsArmed) {
  modes::PracticeManager& manager = *Manager();
  // Mess the table up: pucks off the board and moved, the rack turned, the break done.
  auto pucks = manager.PuckBodies(true);
  ASSERT_EQ(pucks.size(), 19u);
  pucks[3]->GetObject().SetActive(false);
  pucks[7]->GetObject().SetActive(false);
  pucks[10]->GetTransform().SetPosition({2.0f, 2.696f, 2.0f});
  manager.allPucks->GetTransform().SetEulerAngles({0.0f, -60.0f, 0.0f});
  match::PocketScript2::isBreakComplete = true;
  manager.isBreak = false;
  for (auto* sensor : manager.dummyPockets->GetComponentsInChildren<match::PocketScript2>(true))
    sensor->Remove();
  manager.dummyPockets->SetActive(false);
  engine().RunFrame(1.0f / 60.0f);

  manager.StartRoutine(manager.ResetPucks());
  // The reset's last step re-arms the break; everything else is in place by then.
  ASSERT_TRUE(RunUntil([&] { return manager.isBreak && !match::PocketScript2::isBreakComplete; }, 10.0));
  const glm::quat rackRotation = manager.allPucks->GetTransform().Rotation();
  EXPECT_NEAR(std::abs(rackRotation.w), 1.0f, 1e-6f);
  for (size_t i = 0; i < pucks.size(); ++i) {
    EXPECT_TRUE(pucks[i]->GetObject().ActiveSelf()) << i;
    EXPECT_EQ(pucks[i]->Constraints(), Constraints::kUpright) << i;
    const glm::vec3 local = pucks[i]->GetTransform().LocalPosition();
    EXPECT_NEAR(glm::distance(local, match::RackPlace(i)), 0.0f, 1e-3f) << i;
  }
  EXPECT_TRUE(manager.dummyPockets->ActiveSelf());
  EXPECT_EQ(manager.dummyPockets->GetComponentsInChildren<match::PocketScript2>().size(), 4u);
}

}  // namespace
