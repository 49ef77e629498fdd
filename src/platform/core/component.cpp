#include "platform/core/component.hpp"

#include <spdlog/spdlog.h>

#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"

namespace platform {

namespace {

Routine CallAfter(float seconds, std::function<void()> operation) {
  co_await Seconds(seconds);
  operation();
}

}  // namespace

Transform& Component::GetTransform() const {
  return object_->GetTransform();
}
Scene& Component::GetScene() const {
  return object_->GetScene();
}
Engine& Component::GetEngine() const {
  return object_->GetEngine();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled)
    return;
  enabled_ = enabled;
  SyncActive();
}

void Component::SyncActive() {
  const auto shouldBeActive = [this] { return enabled_ && !removalQueued_ && object_->ActiveInHierarchy(); };
  if (shouldBeActive() == activeState_)
    return;
  if (!activeState_) {
    if (!started_) {
      started_ = true;
      Start();
      // Start may have switched this component or its object off, or a nested call may already
      // have brought the state in line.
      if (activeState_ || !shouldBeActive())
        return;
    }
    activeState_ = true;
    OnEnable();
  } else {
    activeState_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!object_->ActiveInHierarchy()) {
    spdlog::warn("StartRoutine on '{}' ignored: its object is inactive; activate it first", object_->Name());
    return {};
  }
  return GetEngine().Routines().Start(std::move(routine), object_->SelfRef().Id(), id_);
}

void Component::StopRoutine(RoutineHandle handle) {
  GetEngine().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
  const Registry::Id own = id_;
  GetEngine().Routines().StopWhere([own](Registry::Id, Registry::Id component) {
    return component.index == own.index && component.generation == own.generation;
  });
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
  return GetEngine().Routines().IsRunning(handle);
}

RoutineHandle Component::Invoke(std::function<void()> operation, float seconds) {
  return StartRoutine(CallAfter(seconds, std::move(operation)));
}

void Component::Remove() {
  if (removalQueued_)
    return;
  GetEngine().QueueRemoval(*this);
}

}  // namespace platform
