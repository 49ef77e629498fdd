#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/platform_core.hpp"
#include "recorder.hpp"

using platform::Engine;
using platform::Object;
using Log = std::vector<std::string>;

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

// A value that must survive scene reloads, the way the game's few static counters do.
struct Counter : platform::Component {
  static inline int starts = 0;
  void Start() override { ++starts; }
};

platform::Template PuckTemplate(Log& log) {
  return {"Puck", {0.0f, 2.696f, 0.0f}, platform::QuatFromEuler({0, 45, 0}), [&log](Object& root) {
            root.SetTag("WhitePuck");
            platform::Scene& scene = root.GetScene();
            Object& collider = scene.CreateObject("Collider", &root);
            collider.SetTag("WhitePuck");
            collider.GetTransform().SetLocalPosition({0.0f, 0.1f, 0.0f});
            root.AddComponent<testing_support::Recorder>(log, "puck");
            // Built detached: nothing has started while the builder runs.
            log.push_back(root.ActiveInHierarchy() ? "active while building" : "detached while building");
          }};
}

TEST(Templates, CloneAtTheTemplatePoseOrAGivenOne) {
  Log log;
  Engine engine;
  const platform::Template puck = PuckTemplate(log);
  Object& first = engine.CurrentScene().Clone(puck);
  EXPECT_EQ(log, (Log{"detached while building", "puck.Start", "puck.OnEnable"}));
  EXPECT_NEAR(first.GetTransform().Position().y, 2.696f, 1e-6f);
  EXPECT_NEAR(first.GetTransform().EulerAngles().y, 45.0f, 1e-3f);
  EXPECT_EQ(first.Name(), "Puck");

  Object& second =
      engine.CurrentScene().Clone(puck, {1.0f, 2.696f, -1.0f}, platform::QuatFromEuler({0, 0, 0}));
  EXPECT_NEAR(glm::distance(second.GetTransform().Position(), glm::vec3(1.0f, 2.696f, -1.0f)), 0.0f, 1e-6f);
  EXPECT_NEAR(glm::distance(second.Child(0).GetTransform().Position(), glm::vec3(1.0f, 2.796f, -1.0f)), 0.0f,
              1e-6f);
  EXPECT_EQ(engine.CurrentScene().FindAllWithTag("WhitePuck").size(), 4u);
}

class SceneLoadTest : public ::testing::Test {
 protected:
  SceneLoadTest() {
    Counter::starts = 0;
    // Scene 0: one object, built in one step. Scene 1: three steps, one object each.
    engine.AddScene(
        {"splash", {[](platform::Scene& scene) { scene.CreateObject("splash").AddComponent<Counter>(); }}});
    platform::SceneDef main{"main", {}};
    for (int i = 0; i < 3; ++i) {
      main.steps.push_back([i](platform::Scene& scene) { scene.CreateObject("part" + std::to_string(i)); });
    }
    engine.AddScene(main);
  }
  Engine engine;
};

TEST_F(SceneLoadTest, LoadReplacesTheSceneAndKeepsStaticValues) {
  engine.LoadScene(0);
  EXPECT_EQ(engine.ActiveSceneIndex(), 0);
  const auto splash = engine.CurrentScene().FindByName("splash")->SelfRef();
  EXPECT_EQ(Counter::starts, 1);
  engine.LoadScene(0);  // a reload builds everything anew
  EXPECT_FALSE(splash);
  EXPECT_NE(engine.CurrentScene().FindByName("splash"), nullptr);
  EXPECT_EQ(Counter::starts, 2);
}

TEST_F(SceneLoadTest, LoadDuringAFrameHappensAtItsEnd) {
  engine.LoadScene(0);
  auto& host = engine.CurrentScene().FindByName("splash")->AddComponent<testing_support::Host>();
  bool sawOldSceneAfterCall = false;
  auto routine = [&]() -> platform::Routine {
    co_await platform::NextFrame();
    host.GetEngine().LoadScene(1);
    sawOldSceneAfterCall = host.GetEngine().ActiveSceneIndex() == 0;
  };
  host.StartRoutine(routine());
  engine.RunFrame(kFrameSeconds);
  EXPECT_TRUE(sawOldSceneAfterCall);
  EXPECT_EQ(engine.ActiveSceneIndex(), 1);
  EXPECT_EQ(engine.CurrentScene().RootCount(), 3u);
}

TEST_F(SceneLoadTest, AsyncLoadReportsProgressThenSwitches) {
  engine.LoadScene(0);
  const auto load = engine.LoadSceneAsync(1);
  ASSERT_NE(load, nullptr);
  std::vector<float> progress;
  while (!load->done) {
    EXPECT_EQ(engine.ActiveSceneIndex(), 0);  // the old scene runs on meanwhile
    engine.RunFrame(kFrameSeconds);
    progress.push_back(load->progress);
    ASSERT_LT(progress.size(), 10u);
  }
  EXPECT_EQ(progress, (std::vector<float>{1.0f / 3.0f, 2.0f / 3.0f, 1.0f}));
  EXPECT_EQ(engine.ActiveSceneIndex(), 1);
  EXPECT_EQ(engine.CurrentScene().RootCount(), 3u);
}

TEST_F(SceneLoadTest, UnknownBuildIndexChangesNothing) {
  engine.LoadScene(0);
  engine.LoadScene(7);
  EXPECT_EQ(engine.LoadSceneAsync(-1), nullptr);
  EXPECT_EQ(engine.ActiveSceneIndex(), 0);
}

TEST(Engine, QuitIsAskedNotForced) {
  Engine engine;
  EXPECT_FALSE(engine.QuitRequested());
  engine.Quit();
  EXPECT_TRUE(engine.QuitRequested());
}

TEST(Engine, PlatformIdentityIsDesktopUnlessForced) {
  EXPECT_FALSE(Engine().Platform().IsAndroid());
  platform::EngineDef def;
  def.platform.platform = "android";
  EXPECT_TRUE(Engine(def).Platform().IsAndroid());
}

}  // namespace
