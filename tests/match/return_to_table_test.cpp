// Returning a puck to the table, as the rules' foul return and the floor's return pass both do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/free_spot.hpp"
#include "match/game_manager.hpp"
#include "match/match_observer.hpp"
#include "match/table_heights.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "support/quickplay_fixture.hpp"

namespace {

using platform::physics::Constraints;

struct Returned : match::MatchObserver {
  void OnReturned(const std::string& name, float x, float z) override { heard.push_back({name, x, z}); }
  struct Heard {
    std::string name;
    float x;
    float z;
  };
  std::vector<Heard> heard;
};

class ReturnToTable : public match_test::QuickPlayGame {};

TEST_F(ReturnToTable, LaysThePuckFlatAndFreeOnAFreeSpotAndReportsIt) {
  match::GameManager* manager = Manager();
  ASSERT_NE(manager, nullptr);
  manager->StopAllRoutines();
  platform::Object* object = manager->allPucks.Get()->FindDescendant("BlackPuck4");
  ASSERT_NE(object, nullptr);
  auto* body = object->GetComponent<platform::RigidBody>();
  auto* collider = object->GetComponentInChildren<platform::Collider>(true);
  ASSERT_NE(body, nullptr);
  ASSERT_NE(collider, nullptr);
  // Held tilted and frozen beside the table, as a puck waiting to come back is.
  body->SetConstraints(Constraints::kFrozen);
  object->GetTransform().SetPosition({30.0f, 1.0f, 30.0f});
  object->GetTransform().SetRotation(glm::angleAxis(glm::radians(80.0f), glm::vec3(1.0f, 0.0f, 0.0f)));

  Returned observer;
  const std::optional<glm::vec3> spot = match::ReturnToTable(*engine().FindService<platform::PhysicsSystem>(),
                                                             engine().GetRandom(), *collider, 7, &observer);

  ASSERT_TRUE(spot.has_value());
  EXPECT_FLOAT_EQ(spot->y, match::kRestHeight);
  EXPECT_LT(glm::length(glm::vec2(spot->x, spot->z)), 1.0f) << "near the centre of the board";
  EXPECT_EQ(object->GetTransform().Position(), *spot);
  EXPECT_NEAR(std::abs(glm::dot(object->GetTransform().Rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
  EXPECT_EQ(body->Constraints(), Constraints::kFree);
  ASSERT_EQ(observer.heard.size(), 1u);
  EXPECT_EQ(observer.heard[0].name, "BlackPuck4");
  EXPECT_FLOAT_EQ(observer.heard[0].x, spot->x);
  EXPECT_FLOAT_EQ(observer.heard[0].z, spot->z);
}

}  // namespace
