// The camera glides of a match and the camera-control objects they glide between, as the boards
// author them.

#include <gtest/gtest.h>

#include "aiming_fixture.hpp"
#include "content/game_content.hpp"
#include "controls/view_framing.hpp"
#include "platform/core/transform.hpp"

namespace {

using controls_test::AimingGame;
using platform::Object;

class Glide : public AimingGame {
 protected:
  [[nodiscard]] glm::vec3 CameraAt() { return Camera().GetTransform().Position(); }
  [[nodiscard]] glm::vec3 At(const platform::Ref<Object>& ref) { return ref->GetTransform().Position(); }
};

TEST_F(Glide, DraggingForManyFramesRunsOneFollowingGlide) {
  const glm::quat view = Camera().GetTransform().Rotation();
  touches->Press(0, StrikerOnScreen());
  Frame();
  // Each frame's drag starts the glide again; while one runs the others end at once, so the camera
  // closes min(1, 4 × 1/60) of the way per frame, not more.
  const float keep = 1.0f - 4.0f / 60.0f;
  for (int i = 0; i < 8; ++i) {
    touches->Move(0, {4, 0});
    const glm::vec3 before = CameraAt();
    Frame();
    const glm::vec3 target = At(manager->followStriker);
    EXPECT_NEAR(glm::distance(CameraAt(), target), glm::distance(before, target) * keep, 1e-5f) << i;
    EXPECT_TRUE(manager->isFollowingStriker);
  }
  touches->Release(0);
  for (int i = 0; i < 300 && manager->isFollowingStriker; ++i)
    Frame();
  EXPECT_FALSE(manager->isFollowingStriker);
  EXPECT_EQ(CameraAt(), At(manager->followStriker));
  EXPECT_EQ(Camera().GetTransform().Rotation(), view);
}

TEST_F(Glide, ACameraWithinAHundredthIsPutOnTheTargetAtTheFirstStep) {
  Camera().GetTransform().SetPosition(At(manager->followStriker) + glm::vec3(0.006f, 0, 0));
  manager->StartRoutine(manager->followStrikerMet());
  EXPECT_TRUE(manager->isFollowingStriker);
  Frame();
  EXPECT_FALSE(manager->isFollowingStriker);
  EXPECT_EQ(CameraAt(), At(manager->followStriker));
}

TEST_F(Glide, TranslateCamClosesAOneTwentiethPerStepWithoutTurning) {
  const glm::quat view = Camera().GetTransform().Rotation();
  manager->followStriker->GetTransform().TranslateWorld({1.0f, 0, 0});
  manager->StartRoutine(manager->TranslateCam());
  // At 60 frames a second each wait of 0.01 s is over by the next frame: a step per frame.
  float left = 1.0f;
  for (int i = 0; i < 5; ++i) {
    Frame();
    const float now = glm::distance(CameraAt(), At(manager->followStriker));
    EXPECT_NEAR(now, left * 0.95f, 1e-5f) << i;
    left = now;
  }
  for (int i = 0; i < 300 && CameraAt() != At(manager->followStriker); ++i)
    Frame();
  EXPECT_EQ(CameraAt(), At(manager->followStriker));
  EXPECT_EQ(Camera().GetTransform().Rotation(), view);
}

TEST_F(Glide, ResetCamSendsTheFollowersHomeAndGlidesTheCameraToTheRestingView) {
  // The player dragged the striker and turned the view: everything is off its resting place.
  Stroke(StrikerOnScreen(), {100, 0});
  Stroke(BoardOnScreen(), {60, 0});
  for (int i = 0; i < 300 && manager->isFollowingStriker; ++i)
    Frame();
  const glm::quat view = Camera().GetTransform().Rotation();
  ASSERT_GT(glm::distance(At(manager->followStriker), At(manager->dummyCamera)), 0.5f);
  manager->StartRoutine(manager->ResetCam());
  EXPECT_EQ(At(manager->followStriker), At(manager->dummyCamera));
  EXPECT_EQ(At(manager->verticalMovement), At(manager->verticalMovement2));
  EXPECT_EQ(At(manager->playerRegion), manager->orgPlayerRegion);
  Frame();
  float left = glm::distance(CameraAt(), At(manager->dummyCamera));
  for (int i = 0; i < 3; ++i) {
    Frame();
    const float now = glm::distance(CameraAt(), At(manager->dummyCamera));
    EXPECT_NEAR(now, left * 0.9f, 1e-5f) << i;
    left = now;
  }
  for (int i = 0; i < 300 && CameraAt() != At(manager->dummyCamera); ++i)
    Frame();
  EXPECT_EQ(CameraAt(), At(manager->dummyCamera));
  EXPECT_EQ(Camera().GetTransform().Rotation(), view);
  // The next drag glides from the resting view.
  EXPECT_EQ(At(manager->followStriker), At(manager->dummyCamera));
}

TEST_F(Glide, APausedGameHoldsTheTimedGlides) {
  manager->followStriker->GetTransform().TranslateWorld({1.0f, 0, 0});
  manager->StartRoutine(manager->TranslateCam());
  engine().SetTimeScale(0.0f);
  const glm::vec3 at = CameraAt();
  for (int i = 0; i < 10; ++i)
    Frame();
  EXPECT_EQ(CameraAt(), at);
}

// ---- The authored poses ----------------------------------------------------------------------

TEST_F(AimingGame, TheMatchStartsFromTheRestingViewOverThePlayersBaseline) {
  Object& dummy = *manager->dummyCamera;
  EXPECT_NEAR(glm::distance(Camera().GetTransform().Position(), dummy.GetTransform().Position()), 0.0f,
              1e-4f);
  EXPECT_NEAR(glm::dot(Camera().GetTransform().Rotation(), dummy.GetTransform().Rotation()), 1.0f, 1e-5f);
  // Looking steeply down from above the baseline, with room left to tilt down (to 83 degrees).
  const float pitch = Camera().GetTransform().EulerAngles().x;
  EXPECT_GE(pitch, 60.0f);
  EXPECT_LE(pitch, 75.0f);
  EXPECT_NEAR(Camera().GetTransform().Position().z, manager->orgPlayerRegion.z, 0.5f);
  // The view, the aim line and the stroke agree: straight up the table.
  const glm::vec3 f = Camera().GetTransform().Forward();
  EXPECT_NEAR(glm::distance(glm::normalize(glm::vec3(f.x, 0, f.z)), glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(manager->verticalMovement2->GetTransform().Forward(), glm::vec3(0, 0, 1)), 0.0f,
              1e-5f);
  // At the table the lens is the match's, widened for the portrait screen (the menu's is 60 degrees).
  EXPECT_FLOAT_EQ(Camera().GetComponent<platform::render::Camera>()->verticalFov,
                  controls::ViewFraming::VerticalFovFor(input->ScreenSize()));
  EXPECT_GT(Camera().GetComponent<platform::render::Camera>()->verticalFov, 80.0f);
  // On a portrait screen: the whole baseline, the striker, the centre and the four corners of the
  // playing surface (the screen tests check the pockets and the slider at 360 × 640 and 1280 × 720).
  const glm::vec2 screen = input->ScreenSize();
  for (const glm::vec3 corner :
       {manager->boundaries[0]->GetTransform().Position(), manager->boundaries[1]->GetTransform().Position(),
        Striker().GetTransform().Position(), glm::vec3(0.0f, 2.661f, 0.0f), glm::vec3(-3.7f, 2.661f, 3.7f),
        glm::vec3(3.7f, 2.661f, 3.7f), glm::vec3(-3.7f, 2.661f, -3.7f), glm::vec3(3.7f, 2.661f, -3.7f)}) {
    const glm::vec2 p = ScreenPoint(corner);
    EXPECT_TRUE(p.x > 0 && p.x < screen.x && p.y > 0 && p.y < screen.y) << p.x << ", " << p.y;
  }
}

// Every board of the catalogue carries the same camera-control objects.
TEST(CameraControls, EveryBoardPlacesThemSoThatViewTiltAndZoomAgree) {
  const content::CatalogueResult catalogue = content::LoadDefaultCatalogue();
  ASSERT_TRUE(catalogue.Ok()) << catalogue.Message();
  platform::Engine engine;
  platform::PhysicsSystem physics(engine);
  engine.AddSubsystem(physics);
  engine.ProvideService(&physics);
  const content::GameContent game = content::GameContent::Make(*catalogue.catalogue, physics);
  engine.AddScene({"Boards", {[](platform::Scene&) {}}});
  engine.LoadScene(0);
  for (size_t i = 0; i < game.boards.size(); ++i) {
    Object& board = engine.CurrentScene().Clone(game.boards[i]);
    Object* group = nullptr;
    for (size_t c = 0; c < board.ChildCount(); ++c) {
      if (board.Child(c).HasTag(match::tags::kCameraControls))
        group = &board.Child(c);
    }
    ASSERT_NE(group, nullptr) << i;
    ASSERT_GE(group->ChildCount(), 5u) << i;
    const platform::Transform& dummy = group->Child(0).GetTransform();
    const platform::Transform& zoom = group->Child(1).GetTransform();
    const platform::Transform& follow = group->Child(2).GetTransform();
    const platform::Transform& tilt = group->Child(3).GetTransform();
    const platform::Transform& rest = group->Child(4).GetTransform();
    // The zoom anchor lies ahead along the resting view, within the pinch's reach.
    const glm::vec3 toAnchor = zoom.Position() - dummy.Position();
    EXPECT_GT(glm::dot(toAnchor, dummy.Forward()), 0.0f) << i;
    EXPECT_NEAR(glm::length(glm::cross(toAnchor, dummy.Forward())), 0.0f, 1e-4f) << i;
    EXPECT_LT(glm::length(toAnchor), 4.0f) << i;
    EXPECT_EQ(follow.Position(), dummy.Position()) << i;
    EXPECT_NEAR(glm::dot(follow.Rotation(), dummy.Rotation()), 1.0f, 1e-6f) << i;
    // Both tilt references stand level, facing up the table, with the tilt pivot near the centre.
    for (const platform::Transform* reference : {&tilt, &rest}) {
      EXPECT_NEAR(glm::distance(reference->Forward(), glm::vec3(0, 0, 1)), 0.0f, 1e-6f) << i;
      const glm::vec3 pivot = reference->Position() + 7.0f * reference->Forward();
      EXPECT_LT(glm::length(glm::vec2(pivot.x, pivot.z)), 0.5f) << i;
    }
    board.Remove();
    engine.ApplyRemovals();
  }
}

}  // namespace
