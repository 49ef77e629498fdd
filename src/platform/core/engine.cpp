#include "platform/core/engine.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform {

Engine::Engine(EngineDef def) : random_(def.seed), platform_(std::move(def.platform)) {
  time_.maxFixedStepsPerFrame = std::max(1, def.maxFixedStepsPerFrame);
  // Until a scene of the build is loaded, the engine runs an empty, live scene that tests and
  // tools may fill directly.
  scene_ = std::make_unique<Scene>(*this, "Untitled", -1);
  scene_->SetLive(true);
}

Engine::~Engine() {
  // Subsystems are not called here: they may already be gone.
  asyncLoad_.reset();
  scene_.reset();
  routines_.StopAll();
}

Engine::WalkGuard::~WalkGuard() {
  if (--engine_.walkDepth_ == 0 && !engine_.inFrame_)
    engine_.ApplyQueuedChanges();
}

void Engine::SetTimeScale(float scale) {
  if (!(scale >= 0.0f)) {
    spdlog::warn("SetTimeScale({}) ignored: the time scale must be 0 or more", scale);
    return;
  }
  time_.timeScale = scale;
}

int Engine::AddScene(SceneDef def) {
  sceneDefs_.push_back(std::move(def));
  return static_cast<int>(sceneDefs_.size()) - 1;
}

std::unique_ptr<Scene> Engine::BuildScene(int buildIndex) {
  const SceneDef& def = sceneDefs_[static_cast<size_t>(buildIndex)];
  auto scene = std::make_unique<Scene>(*this, def.name, buildIndex);
  for (const auto& step : def.steps)
    step(*scene);
  return scene;
}

void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCount()) {
    spdlog::error("LoadScene({}) ignored: build indices run from 0 to {}", buildIndex, SceneCount() - 1);
    return;
  }
  if (inFrame_) {
    pendingLoad_ = buildIndex;
    return;
  }
  ReplaceScene(BuildScene(buildIndex));
}

std::shared_ptr<const SceneLoad> Engine::LoadSceneAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCount()) {
    spdlog::error("LoadSceneAsync({}) ignored: build indices run from 0 to {}", buildIndex, SceneCount() - 1);
    return nullptr;
  }
  auto load = std::make_unique<AsyncLoad>();
  load->status = std::make_shared<SceneLoad>();
  load->status->buildIndex = buildIndex;
  load->scene = std::make_unique<Scene>(*this, sceneDefs_[static_cast<size_t>(buildIndex)].name, buildIndex);
  std::shared_ptr<const SceneLoad> status = load->status;
  if (asyncLoad_)
    spdlog::warn("LoadSceneAsync({}) replaces a load still under way", buildIndex);
  asyncLoad_ = std::move(load);
  return status;
}

void Engine::ReplaceScene(std::unique_ptr<Scene> scene) {
  for (Subsystem* subsystem : subsystems_)
    subsystem->SceneUnloading(*this, *scene_);
  scene_->DestroyAll();
  scene_ = std::move(scene);
  scene_->SetLive(true);
  ApplyQueuedChanges();
}

void Engine::ApplySceneLoads() {
  if (asyncLoad_) {
    AsyncLoad& load = *asyncLoad_;
    const auto& steps = sceneDefs_[static_cast<size_t>(load.status->buildIndex)].steps;
    if (load.nextStep < steps.size())
      steps[load.nextStep++](*load.scene);
    load.status->progress =
        steps.empty() ? 1.0f : static_cast<float>(load.nextStep) / static_cast<float>(steps.size());
    if (load.nextStep >= steps.size()) {
      auto finished = std::move(asyncLoad_);
      ReplaceScene(std::move(finished->scene));
      finished->status->progress = 1.0f;
      finished->status->done = true;
    }
  }
  if (pendingLoad_ >= 0) {
    const int index = pendingLoad_;
    pendingLoad_ = -1;
    ReplaceScene(BuildScene(index));
  }
}

void Engine::RemoveSubsystem(Subsystem& subsystem) {
  std::erase(subsystems_, &subsystem);
}

void Engine::QueueAttach(Object& object, Object* parent) {
  pendingAttach_.push_back(
      {object.SelfRef(), parent != nullptr ? parent->SelfRef() : Ref<Object>{}, parent != nullptr});
}

void Engine::QueueReparent(Object& object, Object* parent, bool keepWorldPose) {
  pendingReparent_.push_back({object.SelfRef(), parent != nullptr ? parent->SelfRef() : Ref<Object>{},
                              parent != nullptr, keepWorldPose});
}

void Engine::QueueRemoval(Object& object) {
  object.removalQueued_ = true;
  pendingObjectRemovals_.push_back(object.SelfRef());
}

void Engine::QueueRemoval(Component& component) {
  component.removalQueued_ = true;
  pendingComponentRemovals_.push_back(component.SelfRef());
  // It stops getting calls now; it is torn down at the removal point.
  component.SyncActive();
}

void Engine::ApplyQueuedChanges() {
  // Attaching starts components, which may queue more: loop until nothing is left. A call made
  // from inside (a walk guard ending) leaves the work to this loop.
  if (applyingChanges_)
    return;
  applyingChanges_ = true;
  while (!pendingAttach_.empty() || !pendingReparent_.empty()) {
    auto attaches = std::move(pendingAttach_);
    pendingAttach_.clear();
    for (const PendingAttach& pending : attaches) {
      Object* object = pending.object.Get();
      if (object == nullptr)
        continue;  // removed before it was attached
      Object* parent = pending.parent.Get();
      if (pending.hasParent && parent == nullptr) {
        spdlog::warn("'{}' was to be attached under an object that was removed; it becomes a root",
                     object->Name());
      }
      Scene& scene = object->GetScene();
      auto owned = scene.TakeDetached(*object);
      if (owned)
        scene.Attach(std::move(owned), parent);
    }
    auto reparents = std::move(pendingReparent_);
    pendingReparent_.clear();
    for (const PendingReparent& pending : reparents) {
      Object* object = pending.object.Get();
      Object* parent = pending.parent.Get();
      if (object == nullptr || (pending.hasParent && parent == nullptr))
        continue;
      if (!object->attached_ || (parent != nullptr && !parent->attached_)) {
        spdlog::warn("SetParent of '{}' dropped: it or its new parent never joined the scene",
                     object->Name());
        continue;
      }
      if (parent == object->Parent())
        continue;
      if (parent != nullptr && object->IsSelfOrAncestorOf(*parent))
        continue;
      object->MoveUnder(parent, pending.keepWorldPose);
    }
  }
  applyingChanges_ = false;
}

void Engine::ApplyRemovals() {
  while (!pendingObjectRemovals_.empty() || !pendingComponentRemovals_.empty()) {
    auto components = std::move(pendingComponentRemovals_);
    pendingComponentRemovals_.clear();
    for (const Ref<Component>& ref : components) {
      Component* component = ref.Get();
      if (component == nullptr)
        continue;
      Object& object = component->GetObject();
      if (component->started_)
        component->OnDestroy();
      const Registry::Id id = component->id_;
      routines_.StopWhere([id](Registry::Id, Registry::Id owner) {
        return owner.index == id.index && owner.generation == id.generation;
      });
      auto found = std::find_if(object.components_.begin(), object.components_.end(),
                                [component](const auto& c) { return c.get() == component; });
      if (found != object.components_.end()) {
        registry_.Remove(id);
        object.components_.erase(found);
      }
    }
    auto objects = std::move(pendingObjectRemovals_);
    pendingObjectRemovals_.clear();
    for (const Ref<Object>& ref : objects) {
      if (Object* object = ref.Get())
        object->GetScene().Destroy(*object);
    }
  }
}

void Engine::StopRoutinesOfInactiveObjects() {
  routines_.StopWhere([this](Registry::Id owner, Registry::Id) {
    if (owner.generation == 0)
      return false;  // not owned by an object
    const auto* object = static_cast<const Object*>(registry_.Get(owner));
    return object == nullptr || !object->ActiveInHierarchy();
  });
}

void Engine::UpdateTree(Object& object) {
  if (!object.activeSelf_)
    return;
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& component = *object.components_[i];
    if (component.activeState_)
      component.Update();
  }
  for (size_t i = 0; i < object.children_.size(); ++i)
    UpdateTree(*object.children_[i]);
}

void Engine::FixedUpdateTree(Object& object) {
  if (!object.activeSelf_)
    return;
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& component = *object.components_[i];
    if (component.activeState_)
      component.FixedUpdate();
  }
  for (size_t i = 0; i < object.children_.size(); ++i)
    FixedUpdateTree(*object.children_[i]);
}

void Engine::RunFrame(float seconds) {
  if (!(seconds >= 0.0f))
    seconds = 0.0f;
  inFrame_ = true;
  ++time_.frameCount;
  time_.unscaledDeltaTime = seconds;
  time_.wallDeltaTime = nextFrameWallSeconds_ > seconds ? nextFrameWallSeconds_ : seconds;
  nextFrameWallSeconds_ = 0.0f;
  time_.deltaTime = seconds * time_.timeScale;
  time_.gameTime += time_.deltaTime;
  time_.realTime += seconds;

  using Clock = std::chrono::steady_clock;
  auto since = [](Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
  };
  const Clock::time_point frameStart = Clock::now();
  profile_ = FrameProfile{};

  // The numbered steps below are those of docs/frame.md, which says what each one guarantees.
  // 1. Input.
  for (Subsystem* subsystem : subsystems_)
    subsystem->Input(*this);
  profile_.inputMs = since(frameStart);

  // 2. Fixed steps for the scaled time that has accrued, at most maxFixedStepsPerFrame of them.
  time_.fixedAccumulator += time_.deltaTime;
  constexpr double kStep = Time::kFixedStep;
  constexpr double kSlack = 1e-9;  // so that three 1/150-s frames make one step despite rounding
  int steps = 0;
  while (time_.fixedAccumulator + kSlack >= kStep && steps < time_.maxFixedStepsPerFrame) {
    time_.fixedAccumulator = std::max(0.0, time_.fixedAccumulator - kStep);
    ++time_.fixedStepCount;
    ++steps;
    for (size_t i = 0; i < scene_->roots_.size(); ++i)
      FixedUpdateTree(*scene_->roots_[i]);
    const Clock::time_point physicsStart = Clock::now();
    for (Subsystem* subsystem : subsystems_)
      subsystem->PhysicsStep(*this, Time::kFixedStep);
    profile_.physicsMs += since(physicsStart);
    routines_.ResumeFixedStepWaiters();
  }
  if (time_.fixedAccumulator >= kStep)
    time_.fixedAccumulator = std::fmod(time_.fixedAccumulator, kStep);

  // 3. Per-frame calls.
  for (size_t i = 0; i < scene_->roots_.size(); ++i)
    UpdateTree(*scene_->roots_[i]);

  // 4. Routines waiting for a frame, seconds or a condition.
  routines_.ResumeFrameWaiters();

  // 5. Queued changes: new objects join, reparenting happens.
  ApplyQueuedChanges();

  // 6, 7. UI, render.
  const Clock::time_point uiStart = Clock::now();
  for (Subsystem* subsystem : subsystems_)
    subsystem->Ui(*this);
  const Clock::time_point renderStart = Clock::now();
  profile_.uiMs = std::chrono::duration<double, std::milli>(renderStart - uiStart).count();
  for (Subsystem* subsystem : subsystems_)
    subsystem->Render(*this);
  profile_.renderMs = since(renderStart);

  // 8. Routines waiting for the end of the frame.
  routines_.ResumeEndOfFrameWaiters();

  // 9. Removals and scene loads, then whatever they queued.
  ApplyQueuedChanges();
  ApplyRemovals();
  ApplySceneLoads();
  ApplyQueuedChanges();
  profile_.fixedSteps = steps;
  profile_.logicMs = std::max(
      0.0, since(frameStart) - profile_.inputMs - profile_.physicsMs - profile_.uiMs - profile_.renderMs);
  inFrame_ = false;
}

}  // namespace platform
