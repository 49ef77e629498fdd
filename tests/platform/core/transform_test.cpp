#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <glm/gtx/string_cast.hpp>

#include "platform/core/platform_core.hpp"

using platform::Engine;
using platform::Object;

namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(glm::distance(actual, expected), 0.0f, tolerance)
      << "actual " << glm::to_string(actual) << ", expected " << glm::to_string(expected);
}

// Turns of the axis conventions: (euler angles, where forward points, where right points).
struct EulerCase {
  glm::vec3 euler;
  glm::vec3 forward;
  glm::vec3 right;
};

void PrintTo(const EulerCase& c, std::ostream* os) {
  *os << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z;
}

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, DirectionsFollowTheConventions) {
  Engine engine;
  Object& object = engine.CurrentScene().CreateObject("o");
  object.GetTransform().SetEulerAngles(GetParam().euler);
  ExpectNear(object.GetTransform().Forward(), GetParam().forward);
  ExpectNear(object.GetTransform().Right(), GetParam().right);
  // And back: the angles read as they were set (wrapped into [0, 360)).
  const glm::vec3 read = object.GetTransform().EulerAngles();
  ExpectNear(platform::QuatFromEuler(read) * glm::vec3(0, 0, 1), GetParam().forward);
}

const float kS = std::sqrt(0.5f);
INSTANTIATE_TEST_SUITE_P(
    Conventions, EulerTest,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
                      // A positive turn about the upward axis turns +z toward +x.
                      EulerCase{{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
                      EulerCase{{0, 45, 0}, {kS, 0, kS}, {kS, 0, -kS}},
                      EulerCase{{0, -90, 0}, {-1, 0, 0}, {0, 0, 1}},
                      // A positive turn about the right axis tilts the view downward.
                      EulerCase{{30, 0, 0}, {0, -0.5f, std::sqrt(3.0f) / 2}, {1, 0, 0}},
                      EulerCase{{90, 0, 0}, {0, -1, 0}, {1, 0, 0}},
                      // Pitch then yaw: a camera looking down at the table from the side.
                      EulerCase{{45, 90, 0}, {kS, -kS, 0}, {0, 0, -1}}));

TEST(EulerAngles, ReadBackInRange) {
  const glm::vec3 cases[] = {{10, 20, 30}, {350, 200, 5}, {-10, -20, -30}, {80, 359, 1}};
  for (const glm::vec3 euler : cases) {
    const glm::vec3 read = platform::EulerFromQuat(platform::QuatFromEuler(euler));
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(read[axis], 0.0f);
      EXPECT_LT(read[axis], 360.0f);
    }
    // Same rotation (a pitch beyond 90 can come back as another triple of the same turn).
    const glm::quat a = platform::QuatFromEuler(euler);
    const glm::quat b = platform::QuatFromEuler(read);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << glm::to_string(euler);
  }
}

TEST(Transform, RotateAroundAPointAndAxis) {
  Engine engine;
  Object& camera = engine.CurrentScene().CreateObject("camera");
  camera.GetTransform().SetPosition({0, 5, -10});
  camera.GetTransform().SetEulerAngles({20, 0, 0});
  // A quarter turn about the table's vertical axis through the origin.
  camera.GetTransform().RotateAround({0, 0, 0}, {0, 1, 0}, 90.0f);
  ExpectNear(camera.GetTransform().Position(), {-10, 5, 0});
  ExpectNear(camera.GetTransform().EulerAngles(), {20, 90, 0}, 1e-3f);
  // About a point that is not the origin.
  Object& puck = engine.CurrentScene().CreateObject("puck");
  puck.GetTransform().SetPosition({2, 0, 1});
  puck.GetTransform().RotateAround({1, 0, 1}, {0, 1, 0}, 180.0f);
  ExpectNear(puck.GetTransform().Position(), {0, 0, 1});
}

TEST(Transform, WorldAndLocalRoundTrips) {
  Engine engine;
  platform::Scene& scene = engine.CurrentScene();
  Object& parent = scene.CreateObject("parent");
  parent.GetTransform().SetPosition({1, 2, 3});
  parent.GetTransform().SetEulerAngles({0, 90, 0});
  parent.GetTransform().SetLocalScale({2, 2, 2});
  Object& child = scene.CreateObject("child", &parent);

  struct Case {
    glm::vec3 local;
    glm::vec3 world;
  };
  // Parent turned +90 about y (local +z -> world +x, local +x -> world -z) and scaled by 2.
  const Case cases[] = {
      {{0, 0, 0}, {1, 2, 3}}, {{0, 0, 1}, {3, 2, 3}}, {{1, 0, 0}, {1, 2, 1}}, {{0, 1, 0}, {1, 4, 3}}};
  for (const Case& c : cases) {
    child.GetTransform().SetLocalPosition(c.local);
    ExpectNear(child.GetTransform().Position(), c.world);
    child.GetTransform().SetPosition(c.world);
    ExpectNear(child.GetTransform().LocalPosition(), c.local);
    ExpectNear(parent.GetTransform().InverseTransformPoint(parent.GetTransform().TransformPoint(c.local)),
               c.local);
  }
  child.GetTransform().SetRotation(platform::QuatFromEuler({0, 90, 0}));
  ExpectNear(child.GetTransform().LocalEulerAngles(), {0, 0, 0}, 1e-3f);
  ExpectNear(child.GetTransform().LossyScale(), {2, 2, 2});
}

TEST(Transform, TranslateInWorldAndOwnAxes) {
  Engine engine;
  Object& object = engine.CurrentScene().CreateObject("o");
  object.GetTransform().SetEulerAngles({0, 90, 0});
  object.GetTransform().TranslateWorld({0, 0, 1});
  ExpectNear(object.GetTransform().Position(), {0, 0, 1});
  object.GetTransform().TranslateLocal({0, 0, 1});  // own forward is world +x
  ExpectNear(object.GetTransform().Position(), {1, 0, 1});
}

// A transform's world change count moves on with any change of it or of a transform above it,
// and only then: the physics mirrors only the objects whose count moved on.
TEST(Transform, WorldChangeCountFollowsTheChainAbove) {
  Engine engine;
  platform::Scene& scene = engine.CurrentScene();
  Object& grand = scene.CreateObject("grand");
  Object& parent = scene.CreateObject("parent", &grand);
  Object& child = scene.CreateObject("child", &parent);
  Object& aside = scene.CreateObject("aside");
  struct Change {
    const char* what;
    std::function<void()> make;
    bool childMoves;
  };
  const Change changes[] = {
      {"another object moved",
       [&] {
         aside.GetTransform().SetPosition({1, 0, 0});
       },
       false},
      {"the child moved",
       [&] {
         child.GetTransform().SetLocalPosition({0, 1, 0});
       },
       true},
      {"the parent turned",
       [&] {
         parent.GetTransform().SetLocalEulerAngles({0, 30, 0});
       },
       true},
      {"the grandparent scaled",
       [&] {
         grand.GetTransform().SetLocalScale({2, 2, 2});
       },
       true},
      {"the parent moved under another", [&] { parent.SetParent(&aside, true); }, true},
      {"the old grandparent moved",
       [&] {
         grand.GetTransform().TranslateWorld({0, 0, 3});
       },
       false},
      {"the new grandparent turned",
       [&] {
         aside.GetTransform().RotateWorld({0, 1, 0}, 10);
       },
       true},
  };
  for (const Change& change : changes) {
    const std::uint64_t before = child.GetTransform().WorldChangeCount();
    change.make();
    const std::uint64_t after = child.GetTransform().WorldChangeCount();
    EXPECT_EQ(after > before, change.childMoves) << change.what;
    EXPECT_LE(after, platform::Transform::ChangeCount()) << change.what;
  }
}

}  // namespace
