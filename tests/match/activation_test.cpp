// What the match controller finds on the table when it starts.

#include <gtest/gtest.h>

#include "support/quickplay_fixture.hpp"

namespace {

using match_test::QuickPlayGame;
using platform::Object;

// The board's five camera-control objects put under a nested group tagged "CameraControls",
// followed by a sixth object: the nested group is skipped and does not count, the sixth is ignored.
class CameraControlsLookup : public match_test::QuickPlayGame {
 protected:
  void BeforeLaunch() override {
    platform::Scene& scene = engine().CurrentScene();
    Object* group = scene.FindWithTag(match::tags::kCameraControls);
    ASSERT_NE(group, nullptr);
    std::vector<Object*> five;
    for (size_t i = 0; i < group->ChildCount(); ++i)
      five.push_back(&group->Child(i));
    ASSERT_EQ(five.size(), 5u);
    for (Object* control : five)
      names.push_back(control->Name());
    Object& nested = scene.CreateObject("Nested", group);
    nested.SetTag(std::string(match::tags::kCameraControls));
    for (Object* control : five)
      control->SetParent(&nested);
    scene.CreateObject("Sixth", group);
  }
  std::vector<std::string> names;
};

TEST_F(CameraControlsLookup, TakesTheFirstFiveUntaggedDescendantsInOrder) {
  modes::PracticeManager& manager = *Manager();
  const platform::Ref<Object>* fields[] = {&manager.dummyCamera, &manager.zoomController,
                                           &manager.followStriker, &manager.verticalMovement,
                                           &manager.verticalMovement2};
  for (size_t i = 0; i < 5; ++i) {
    ASSERT_TRUE(*fields[i]) << i;
    EXPECT_EQ((*fields[i])->Name(), names[i]);
  }
}

TEST_F(QuickPlayGame, FindsEveryPartOfTheTable) {
  modes::PracticeManager& manager = *Manager();
  for (const platform::Ref<Object>* field :
       {&manager.mainBoard, &manager.boardBottom, &manager.strikerDir, &manager.dummyPockets,
        &manager.carromBoard, &manager.dummyStriker, &manager.allPucks, &manager.speedSlider,
        &manager.playerRegion, &manager.botRegion, &manager.boundaries[0], &manager.boundaries[1],
        &manager.gameOverPanel, &manager.gameOverRank}) {
    EXPECT_TRUE(*field);
  }
  EXPECT_EQ(manager.dummyStriker->Tag(), match::tags::kDummyStriker);
  EXPECT_LT(manager.boundaries[0]->GetTransform().Position().x,
            manager.boundaries[1]->GetTransform().Position().x);
  EXPECT_NEAR(manager.orgPlayerRegion.z, -2.526f, 1e-3f);
}

}  // namespace
