/*
 * Checks that projecting a world point to the screen and casting a ray back through the result
 * agree, and fixes which way the screen axes run. The pose comes from the Transform of the object
 * that carries the Camera, while the screen size is passed to each call. The parameterised test
 * makes the round trip from several poses, and the last test uses an unmoved camera whose expected
 * numbers can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"

namespace platform::render {
namespace {

struct RayCase {
  const char* name;
  glm::vec3 position;
  glm::vec3 euler;  // degrees
  glm::vec3 world;  // a point in front of the camera
};

void PrintTo(const RayCase& c, std::ostream* os) {
  *os << c.name;
}

class CameraRayTest : public ::testing::TestWithParam<RayCase> {};

// A point seen on the screen and the ray back through that screen point meet again.
TEST_P(CameraRayTest, ScreenPointAndRayAgree) {
  const RayCase& c = GetParam();
  Engine engine;
  Object& object = engine.CurrentScene().CreateObject("Camera");
  object.GetTransform().SetPosition(c.position);
  object.GetTransform().SetEulerAngles(c.euler);
  auto& camera = object.AddComponent<Camera>();
  const glm::vec2 screen(360.0f, 640.0f);
  const glm::vec3 onScreen = WorldToScreenPoint(camera, screen, c.world);
  // The z value is positive in front of the camera; for a point behind it, the forward ray could
  // not lead back to the point.
  ASSERT_GT(onScreen.z, 0.0f);
  const Ray ray = ScreenPointToRay(camera, screen, glm::vec2(onScreen));
  // Unit length matters below, where the dot product counts as a distance only for such a
  // direction.
  EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
  const glm::vec3 toPoint = c.world - ray.origin;
  // Projects the point onto the ray. If the ray aims exactly at c.world, the dot product is the
  // full distance and closest lands on c.world.
  const glm::vec3 closest = ray.origin + ray.direction * glm::dot(toPoint, ray.direction);
  EXPECT_LT(glm::distance(closest, c.world), 1e-3f);
}

// Only the third pose turns about two axes, where the order of the rotations matters.
INSTANTIATE_TEST_SUITE_P(
    Poses, CameraRayTest,
    ::testing::Values(RayCase{"AtOrigin", {0, 0, 0}, {0, 0, 0}, {0.5f, -0.3f, 4.0f}},
                      RayCase{"PlayersView", {0, 6.5f, -8.5f}, {45, 0, 0}, {1.0f, 2.7f, 0.5f}},
                      RayCase{"TurnedAndTilted", {3, 9, 2}, {60, 130, 0}, {-1.0f, 2.6f, -2.0f}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(CameraRayTest, RightOfTheCameraIsRightOnTheScreenAndUpIsUp) {
  Engine engine;
  Object& object = engine.CurrentScene().CreateObject("Camera");
  auto& camera = object.AddComponent<Camera>();
  const glm::vec2 screen(400.0f, 300.0f);
  // A point straight ahead lands at half of 400 by 300, and z is its distance of 5 along the view
  // axis.
  const glm::vec3 centre = WorldToScreenPoint(camera, screen, {0, 0, 5});
  EXPECT_NEAR(centre.x, 200.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 150.0f, 1e-3f);
  EXPECT_NEAR(centre.z, 5.0f, 1e-5f);
  EXPECT_GT(WorldToScreenPoint(camera, screen, {1, 0, 5}).x, 200.0f);
  // Screen y grows upwards, so the top edge used below is y = 300.
  EXPECT_GT(WorldToScreenPoint(camera, screen, {0, 1, 5}).y, 150.0f);
  EXPECT_LT(WorldToScreenPoint(camera, screen, {0, 0, -5}).z, 0.0f) << "behind the camera";
  // The screen's top edge is half the vertical field of view above the axis.
  const Ray top = ScreenPointToRay(camera, screen, {200.0f, 300.0f});
  // At the middle column x is 0, so atan2 of y and z is the angle above the view axis; a field of
  // view of 60 degrees would give 30.
  EXPECT_NEAR(glm::degrees(std::atan2(top.direction.y, top.direction.z)), camera.verticalFov * 0.5f, 1e-3f);
}

}  // namespace
}  // namespace platform::render
