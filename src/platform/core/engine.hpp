#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/random.hpp"
#include "platform/core/registry.hpp"
#include "platform/core/routine_scheduler.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"

namespace platform {

class Engine;

/// An engine module that takes part in the frame (physics, input, UI, render, audio). Each hook
/// is called at its point of the frame, in the order the subsystems were added.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void Input(Engine& /*engine*/) {}
  /// One fixed step of `seconds` (always Time::kFixedStep); contacts and trigger calls happen here.
  virtual void PhysicsStep(Engine& /*engine*/, float /*seconds*/) {}
  virtual void Ui(Engine& /*engine*/) {}
  virtual void Render(Engine& /*engine*/) {}
  /// The current scene is about to be destroyed.
  virtual void SceneUnloading(Engine& /*engine*/, Scene& /*scene*/) {}
};

/// The progress of an asynchronous scene load.
struct SceneLoad {
  int buildIndex = -1;
  float progress = 0.0f;  // 0 to 1
  bool done = false;
};

/// What platform the game believes it runs on, and the identity it shows the store.
struct PlatformInfo {
  std::string platform = "desktop";  // "desktop", or "android" when forced for tests
  std::string packageId = "org.carromgame.carrom";
  [[nodiscard]] bool IsAndroid() const { return platform == "android"; }
};

/// Where the CPU time of the last frame went (milliseconds of the wall clock), for benchmarks and
/// the frame report: physics is the subsystems' fixed steps, logic the rest of the game's own work
/// (fixed-step and per-frame calls, routines, queued changes, removals), ui and render their stages.
struct FrameProfile {
  double inputMs = 0.0;
  double physicsMs = 0.0;
  double logicMs = 0.0;
  double uiMs = 0.0;
  double renderMs = 0.0;
  int fixedSteps = 0;
};

struct EngineDef {
  uint64_t seed = 1;
  PlatformInfo platform;
  int maxFixedStepsPerFrame = 8;
};

/// The engine core: time, the current scene, the routines, the random generator, the services and
/// the frame. See docs/frame.md for the exact order of a frame.
class Engine {
 public:
  explicit Engine(EngineDef def = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Clocks.
  [[nodiscard]] const Time& GetTime() const { return time_; }
  void SetTimeScale(float scale);
  [[nodiscard]] float TimeScale() const { return time_.timeScale; }

  [[nodiscard]] Random& GetRandom() { return random_; }
  [[nodiscard]] const PlatformInfo& Platform() const { return platform_; }
  [[nodiscard]] Registry& GetRegistry() { return registry_; }
  [[nodiscard]] RoutineScheduler& Routines() { return routines_; }

  // Scenes.
  /// Adds a scene to the build; returns its build index (0 for the first).
  int AddScene(SceneDef def);
  [[nodiscard]] int SceneCount() const { return static_cast<int>(sceneDefs_.size()); }
  [[nodiscard]] Scene& CurrentScene() { return *scene_; }
  [[nodiscard]] int ActiveSceneIndex() const { return scene_->BuildIndex(); }
  /// Replaces the current scene by a fresh build of scene `buildIndex`: at the end of the frame
  /// when called during one, at once otherwise. An unknown index logs the valid range and does nothing.
  void LoadScene(int buildIndex);
  /// Builds scene `buildIndex` one step per frame while the current one runs on, then replaces it.
  /// Returns nullptr for an unknown index.
  std::shared_ptr<const SceneLoad> LoadSceneAsync(int buildIndex);

  // The frame.
  /// Runs one frame of `seconds` (unscaled).
  void RunFrame(float seconds);
  /// The wall-clock seconds the next frame stands for, when they are more than the seconds it is
  /// run for (Time::wallDeltaTime); used once.
  void SetNextFrameWallSeconds(float seconds) { nextFrameWallSeconds_ = seconds; }
  /// The CPU time of the last RunFrame, by stage.
  [[nodiscard]] const FrameProfile& LastFrameProfile() const { return profile_; }
  [[nodiscard]] bool InFrame() const { return inFrame_; }
  /// Structural changes are queued now (during a frame or a lifecycle walk).
  [[nodiscard]] bool Deferring() const { return inFrame_ || walkDepth_ > 0; }
  /// Applies queued removals now (tests and set-up code outside a frame).
  void ApplyRemovals();

  void Quit() { quitRequested_ = true; }
  [[nodiscard]] bool QuitRequested() const { return quitRequested_; }

  void AddSubsystem(Subsystem& subsystem) { subsystems_.push_back(&subsystem); }
  void RemoveSubsystem(Subsystem& subsystem);

  // Services handed down by main (or a test): the engine does not own them.
  template <class T>
  void ProvideService(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  /// The service of type T, or nullptr when none was provided.
  template <class T>
  [[nodiscard]] T* FindService() const {
    auto found = services_.find(std::type_index(typeid(T)));
    return found == services_.end() ? nullptr : static_cast<T*>(found->second);
  }

  /// Marks a walk over objects during which structural changes must be queued.
  class WalkGuard {
   public:
    explicit WalkGuard(Engine& engine) : engine_(engine) { ++engine_.walkDepth_; }
    ~WalkGuard();
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

   private:
    Engine& engine_;
  };

 private:
  friend class Object;
  friend class Scene;
  friend class Component;

  struct PendingAttach {
    Ref<Object> object;
    Ref<Object> parent;
    bool hasParent = false;
  };
  struct PendingReparent {
    Ref<Object> object;
    Ref<Object> parent;
    bool hasParent = false;
    bool keepWorldPose = true;
  };
  struct AsyncLoad {
    std::shared_ptr<SceneLoad> status;
    std::unique_ptr<Scene> scene;
    size_t nextStep = 0;
  };

  void QueueAttach(Object& object, Object* parent);
  void QueueReparent(Object& object, Object* parent, bool keepWorldPose);
  void QueueRemoval(Object& object);
  void QueueRemoval(Component& component);
  void ApplyQueuedChanges();
  void ApplySceneLoads();
  void ReplaceScene(std::unique_ptr<Scene> scene);
  std::unique_ptr<Scene> BuildScene(int buildIndex);
  void UpdateTree(Object& object);
  void FixedUpdateTree(Object& object);
  void StopRoutinesOfInactiveObjects();

  Time time_;

  float nextFrameWallSeconds_ = 0.0f;
  Random random_;
  PlatformInfo platform_;
  Registry registry_;
  RoutineScheduler routines_{time_};
  std::vector<SceneDef> sceneDefs_;
  std::unique_ptr<Scene> scene_;
  std::vector<Subsystem*> subsystems_;
  FrameProfile profile_;
  std::unordered_map<std::type_index, void*> services_;
  std::vector<PendingAttach> pendingAttach_;
  std::vector<PendingReparent> pendingReparent_;
  std::vector<Ref<Object>> pendingObjectRemovals_;
  std::vector<Ref<Component>> pendingComponentRemovals_;
  int pendingLoad_ = -1;
  std::unique_ptr<AsyncLoad> asyncLoad_;
  bool inFrame_ = false;
  int walkDepth_ = 0;
  bool applyingChanges_ = false;
  bool quitRequested_ = false;
};

}  // namespace platform
