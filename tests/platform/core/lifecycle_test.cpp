#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/platform_core.hpp"
#include "recorder.hpp"

using platform::Engine;
using platform::Object;
using testing_support::Recorder;
using Log = std::vector<std::string>;

namespace {

class LifecycleTest : public ::testing::Test {
 protected:
  Log log;  // first, so that it outlives the engine's teardown calls
  Engine engine;
  platform::Scene& scene = engine.CurrentScene();
};

TEST_F(LifecycleTest, ComponentOnActiveObjectStartsAtOnce) {
  Object& object = scene.CreateObject("a");
  object.AddComponent<Recorder>(log, "a");
  EXPECT_EQ(log, (Log{"a.Start", "a.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsUntilActivated) {
  Object& object = scene.CreateObject("a");
  object.SetActive(false);
  object.AddComponent<Recorder>(log, "a");
  EXPECT_TRUE(log.empty());
  object.SetActive(true);
  EXPECT_EQ(log, (Log{"a.Start", "a.OnEnable"}));
}

TEST_F(LifecycleTest, ReactivationCallsOnEnableButNotStartAgain) {
  Object& object = scene.CreateObject("a");
  object.AddComponent<Recorder>(log, "a");
  object.SetActive(false);
  object.SetActive(true);
  object.SetActive(true);  // no change, no call
  EXPECT_EQ(log, (Log{"a.Start", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentStartsOnlyWhenEnabled) {
  Object& object = scene.CreateObject("a");
  auto& recorder = object.AddComponent<Recorder>(log, "a");
  log.clear();
  recorder.SetEnabled(false);
  EXPECT_EQ(log, (Log{"a.OnDisable"}));

  Object& other = scene.CreateObject("b");
  other.SetActive(false);
  auto& late = other.AddComponent<Recorder>(log, "b");
  late.SetEnabled(false);
  other.SetActive(true);  // active object, disabled component: nothing
  EXPECT_EQ(log, (Log{"a.OnDisable"}));
  late.SetEnabled(true);
  EXPECT_EQ(log, (Log{"a.OnDisable", "b.Start", "b.OnEnable"}));
}

TEST_F(LifecycleTest, ChildOfInactiveParentFollowsTheParent) {
  Object& parent = scene.CreateObject("parent");
  parent.SetActive(false);
  Object& child = scene.CreateObject("child", &parent);
  child.AddComponent<Recorder>(log, "child");
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(log.empty());

  parent.SetActive(true);
  EXPECT_EQ(log, (Log{"child.Start", "child.OnEnable"}));

  // Deactivating the child itself, then the parent, then activating the parent again: the child
  // stays off because its own flag is off.
  child.SetActive(false);
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(log, (Log{"child.Start", "child.OnEnable", "child.OnDisable"}));
}

TEST_F(LifecycleTest, ActivationWalksDepthFirst) {
  Object& root = scene.CreateObject("root");
  root.SetActive(false);
  Object& first = scene.CreateObject("first", &root);
  Object& deep = scene.CreateObject("deep", &first);
  Object& second = scene.CreateObject("second", &root);
  root.AddComponent<Recorder>(log, "root");
  deep.AddComponent<Recorder>(log, "deep");
  second.AddComponent<Recorder>(log, "second");
  first.AddComponent<Recorder>(log, "first");
  root.SetActive(true);
  EXPECT_EQ(log, (Log{"root.Start", "root.OnEnable", "first.Start", "first.OnEnable", "deep.Start",
                      "deep.OnEnable", "second.Start", "second.OnEnable"}));
}

TEST_F(LifecycleTest, RemovalWaitsForTheEndOfTheFrame) {
  Object& object = scene.CreateObject("a");
  object.AddComponent<Recorder>(log, "a").recordFrames = true;
  const platform::Ref<Object> handle = object.SelfRef();
  log.clear();

  constexpr float kShortFrame = 0.001f;  // too short for a fixed step
  engine.RunFrame(kShortFrame);
  object.Remove();
  EXPECT_TRUE(handle);  // still there until the removal point
  engine.RunFrame(kShortFrame);
  EXPECT_FALSE(handle);
  EXPECT_EQ(log, (Log{"a.Update", "a.Update", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(scene.RootCount(), 0u);
}

TEST_F(LifecycleTest, RemovingAComponentStopsItsCallsAtOnceAndFreesItAtTheEnd) {
  Object& object = scene.CreateObject("a");
  auto& recorder = object.AddComponent<Recorder>(log, "a");
  recorder.recordFrames = true;
  auto handle = recorder.SelfRef<Recorder>();
  log.clear();
  recorder.Remove();
  EXPECT_EQ(log, (Log{"a.OnDisable"}));
  engine.RunFrame(1.0f / 60.0f);  // no Update: it is on its way out
  EXPECT_EQ(log, (Log{"a.OnDisable", "a.OnDestroy"}));
  EXPECT_FALSE(handle);
  EXPECT_EQ(object.ComponentCount(), 0u);
}

TEST_F(LifecycleTest, UpdateAndFixedUpdateFollowTheClock) {
  Object& object = scene.CreateObject("a");
  object.AddComponent<Recorder>(log, "a").recordFrames = true;
  log.clear();
  // 0.05 s of frames at 0.02-s fixed steps: two steps in the first three frames of 1/60 s.
  for (int i = 0; i < 3; ++i)
    engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.Update"), 3);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.FixedUpdate"), 2);

  // Paused: frames go on, fixed steps stop.
  log.clear();
  engine.SetTimeScale(0.0f);
  for (int i = 0; i < 10; ++i)
    engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.Update"), 10);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.FixedUpdate"), 0);
}

TEST_F(LifecycleTest, ACatchUpIsCapped) {
  engine.RunFrame(10.0f);  // a long stall: at most the cap of steps, the rest dropped
  EXPECT_EQ(engine.GetTime().fixedStepCount, 8u);
  EXPECT_LT(engine.GetTime().fixedAccumulator, platform::Time::kFixedStep);
}

// A component that deactivates its own object the moment it starts.
class SwitchesItselfOff : public platform::Component {
 public:
  explicit SwitchesItselfOff(Log& log) : log_(log) {}

 protected:
  void Start() override {
    log_.push_back("Start");
    GetObject().SetActive(false);
  }
  void OnEnable() override { log_.push_back("OnEnable"); }
  void OnDisable() override { log_.push_back("OnDisable"); }

 private:
  Log& log_;
};

TEST_F(LifecycleTest, CallsStayPairedWhenStartDeactivates) {
  Object& object = scene.CreateObject("a");
  object.AddComponent<SwitchesItselfOff>(log);
  EXPECT_FALSE(object.ActiveSelf());
  EXPECT_EQ(log, (Log{"Start"}));  // never enabled, so never disabled
  object.SetActive(true);
  EXPECT_EQ(log, (Log{"Start", "OnEnable"}));
}

// A component that clones a child object during Update: the clone joins at the change point.
class Spawner : public platform::Component {
 public:
  explicit Spawner(Log& log) : log_(log) {}

 protected:
  void Update() override {
    if (spawned_)
      return;
    spawned_ = true;
    platform::Template child{"spawned", {1.0f, 2.0f, 3.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, [this](Object& root) {
                               root.AddComponent<Recorder>(log_, "spawned");
                             }};
    Object& clone = GetScene().Clone(child);
    log_.push_back(clone.ActiveInHierarchy() ? "clone active at once" : "clone waits");
    log_.push_back(GetScene().FindByName("spawned") == nullptr ? "unseen by lookups" : "seen");
  }

 private:
  Log& log_;
  bool spawned_ = false;
};

TEST_F(LifecycleTest, CloneDuringAFrameJoinsAtTheChangePoint) {
  Object& object = scene.CreateObject("spawner");
  object.AddComponent<Spawner>(log);
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(log, (Log{"clone waits", "unseen by lookups", "spawned.Start", "spawned.OnEnable"}));
  Object* clone = scene.FindByName("spawned");
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetTransform().Position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

}  // namespace
