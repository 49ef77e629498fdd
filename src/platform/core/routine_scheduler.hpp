#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/registry.hpp"
#include "platform/core/routine.hpp"

namespace platform {

struct Time;

/// Keeps every started routine and resumes the ones whose wait is over, at the points of the frame
/// where the engine calls its passes. Resumption order is start order, so runs are repeatable.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Runs `routine` up to its first wait and keeps it. `owner` is the object whose deactivation or
  /// removal ends it; `ownerComponent` the component that started it (empty ids are allowed).
  RoutineHandle Start(Routine routine, Registry::Id owner, Registry::Id ownerComponent);

  /// Ends a routine; it never resumes again. A routine may stop itself: it then ends as soon as it
  /// next suspends. Stopping an ended routine does nothing.
  void Stop(RoutineHandle handle);
  [[nodiscard]] bool IsRunning(RoutineHandle handle) const;

  /// Ends every routine whose owner object satisfies `ended(ownerId)`.
  template <class Predicate>
  void StopWhere(Predicate ended) {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].live && ended(slots_[i].owner, slots_[i].ownerComponent))
        StopSlot(i);
    }
  }
  void StopAll();

  void ResumeFixedStepWaiters();
  /// Next-frame, seconds and condition waits.
  void ResumeFrameWaiters();
  void ResumeEndOfFrameWaiters();

  [[nodiscard]] size_t RunningCount() const { return liveCount_; }

  // Used by the awaiters.
  void Suspend(uint32_t slot, std::coroutine_handle<> current, WaitKind kind, double value,
               bool (*check)(void*), void* context);
  void SetCurrent(uint32_t slot, std::coroutine_handle<> current) { slots_[slot].current = current; }

 private:
  struct Slot {
    Routine::Handle root;
    std::coroutine_handle<> current;  // the innermost routine of the chain, the one to resume
    WaitKind wait = WaitKind::None;
    double wakeTime = 0.0;  // game seconds, for Seconds
    uint64_t waitTick = 0;  // frame or fixed-step count at suspension
    bool (*check)(void*) = nullptr;
    void* context = nullptr;
    Registry::Id owner;
    Registry::Id ownerComponent;
    uint32_t generation = 0;
    bool live = false;
    bool running = false;
    bool stopRequested = false;
  };
  struct Entry {
    uint32_t slot;
    uint32_t generation;
  };

  template <class Ready>
  void Pass(Ready ready);
  void Resume(uint32_t slot);
  void StopSlot(uint32_t slot);
  void Free(uint32_t slot);

  const Time& time_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<Entry> order_;  // start order; ended entries are dropped after each pass
  uint32_t nextGeneration_ = 1;
  size_t liveCount_ = 0;
  uint64_t endOfFramePassFrame_ = UINT64_MAX;  // the frame whose end-of-frame pass has begun
};

}  // namespace platform
