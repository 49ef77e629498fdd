#include "platform/core/object_walk.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/platform_core.hpp"

namespace {

using platform::Object;

// root
// ├── a
// │   ├── a1       (inactive)
// │   │   └── a1x
// │   └── a2
// │       └── a2x
// └── b
struct WalkCase {
  const char* start;
  std::vector<std::string> visited;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << c.start;
}

class ActiveTreeWalk : public ::testing::TestWithParam<WalkCase> {
 protected:
  ActiveTreeWalk() {
    platform::Scene& scene = engine.CurrentScene();
    root = &scene.CreateObject("root");
    Object& a = scene.CreateObject("a", root);
    Object& a1 = scene.CreateObject("a1", &a);
    scene.CreateObject("a1x", &a1);
    Object& a2 = scene.CreateObject("a2", &a);
    scene.CreateObject("a2x", &a2);
    scene.CreateObject("b", root);
    a1.SetActive(false);
  }
  platform::Engine engine;
  Object* root = nullptr;
};

TEST_P(ActiveTreeWalk, VisitsTheActiveObjectsDepthFirstTheStartFirst) {
  const WalkCase& c = GetParam();
  Object* start = root->FindDescendant(c.start);
  ASSERT_NE(start, nullptr);
  std::vector<std::string> visited;
  platform::ForEachActiveInTree(*start, [&](Object& object) { visited.push_back(object.Name()); });
  EXPECT_EQ(visited, c.visited);
}

INSTANTIATE_TEST_SUITE_P(Starts, ActiveTreeWalk,
                         ::testing::Values(WalkCase{"root", {"root", "a", "a2", "a2x", "b"}},
                                           WalkCase{"a2", {"a2", "a2x"}},
                                           // Off: nothing under it is visited either.
                                           WalkCase{"a1", {}},
                                           // On itself, under an object that is off.
                                           WalkCase{"a1x", {"a1x"}}),
                         [](const auto& param) { return std::string(param.param.start); });

}  // namespace
