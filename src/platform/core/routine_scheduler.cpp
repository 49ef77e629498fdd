/*
 * Keeps started coroutines in reusable slots and resumes each one when its wait is over. Start
 * takes over the frame and runs it to its first wait. The awaiters then record that wait through
 * Suspend, and a later pass walks the start order, tests the slot and calls Resume. Frame and step
 * waits compare stored counts with Time, so they come due only as those counters advance. Stopping
 * frees a suspended routine at once and a running one after it suspends.
 */
#include "platform/core/routine_scheduler.hpp"

#include <algorithm>
#include <cassert>

#include "platform/core/time.hpp"

namespace platform {

RoutineScheduler::RoutineScheduler(const Time& time) : time_(time) {
  slots_.reserve(256);
  order_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() {
  StopAll();
}

RoutineHandle RoutineScheduler::Start(Routine routine, Registry::Id owner, Registry::Id ownerComponent) {
  Routine::Handle root = routine.Release();
  if (!root)
    return {};
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& slot = slots_[index];
  slot = Slot{};
  slot.root = root;
  slot.current = root;
  slot.owner = owner;
  slot.ownerComponent = ownerComponent;
  // Generation 0 marks an empty handle, so the counter skips it when it wraps.
  slot.generation = nextGeneration_++;
  if (nextGeneration_ == 0)
    nextGeneration_ = 1;
  slot.live = true;
  ++liveCount_;
  // Must precede the first run: a wait reads both fields from the promise to find its slot.
  root.promise().scheduler = this;
  root.promise().slot = index;
  // Built before Resume, which may free the slot and zero its generation, or grow `slots_` and
  // invalidate `slot`.
  const RoutineHandle handle{index, slot.generation};
  order_.push_back({index, slot.generation});
  Resume(index);  // run up to the first wait
  return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  if (!handle || handle.slot >= slots_.size())
    return false;
  const Slot& slot = slots_[handle.slot];
  // A routine asked to stop already reads as ended, though its frame lives until it suspends.
  return slot.live && slot.generation == handle.generation && !slot.stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!IsRunning(handle))
    return;
  StopSlot(handle.slot);
}

void RoutineScheduler::StopAll() {
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].live)
      StopSlot(i);
  }
}

void RoutineScheduler::StopSlot(uint32_t index) {
  Slot& slot = slots_[index];
  if (slot.running) {
    // Destroying a coroutine frame that is executing is undefined: end it when it suspends.
    slot.stopRequested = true;
    return;
  }
  Free(index);
}

void RoutineScheduler::Free(uint32_t index) {
  Slot& slot = slots_[index];
  assert(slot.live);
  // The slot is cleared before the frame is destroyed, so destructors of the routine's locals that
  // call back here find it ended.
  Routine::Handle root = slot.root;
  slot.live = false;
  slot.root = {};
  slot.current = {};
  slot.generation = 0;
  --liveCount_;
  freeSlots_.push_back(index);
  // Destroying the root destroys the nested routines it awaits, which live in its frame.
  if (root)
    root.destroy();
}

void RoutineScheduler::Suspend(uint32_t index, std::coroutine_handle<> current, WaitKind kind, double value,
                               bool (*check)(void*), void* context) {
  Slot& slot = slots_[index];
  slot.current = current;
  slot.wait = kind;
  slot.check = check;
  slot.context = context;
  switch (kind) {
    case WaitKind::NextFrame:
      // Awaited in frame 7, this stores 7: a pass in frame 7 fails 7 > 7, and frame 8 resumes it.
      slot.waitTick = time_.frameCount;
      break;
    case WaitKind::EndOfFrame:
      // Holds the frame to resume in. In frame 7 that is 7 before the pass begins and 8
      // afterwards; otherwise a routine started during the pass would resume within it.
      slot.waitTick = endOfFramePassFrame_ == time_.frameCount ? time_.frameCount + 1 : time_.frameCount;
      break;
    case WaitKind::FixedStep:
      slot.waitTick = time_.fixedStepCount;
      break;
    case WaitKind::Seconds:
      slot.wakeTime = time_.gameTime + value;
      break;
    case WaitKind::Condition:
    case WaitKind::Child:
    case WaitKind::None:
      break;
  }
}

void RoutineScheduler::Resume(uint32_t index) {
  Slot& slot = slots_[index];
  slot.wait = WaitKind::None;
  slot.running = true;
  std::coroutine_handle<> current = slot.current;
  current.resume();
  // `slots_` may have grown while the routine ran (it may start others): index again.
  Slot& after = slots_[index];
  after.running = false;
  // Tests the root, since a finished nested routine only hands control back to its caller.
  if (after.stopRequested || after.root.done())
    Free(index);
}

template <class Ready>
void RoutineScheduler::Pass(Ready ready) {
  // Routines started during the pass are appended and looked at in the same pass; their wait
  // decides whether they are due.
  for (size_t i = 0; i < order_.size(); ++i) {
    // Copied because Resume may start routines and reallocate `order_`.
    const Entry entry = order_[i];
    Slot& slot = slots_[entry.slot];
    if (!slot.live || slot.generation != entry.generation || slot.running)
      continue;
    if (ready(slot))
      Resume(entry.slot);
  }
  // Dropped only after the loop, so indexes stay steady while it runs.
  std::erase_if(order_, [this](const Entry& entry) {
    const Slot& slot = slots_[entry.slot];
    return !slot.live || slot.generation != entry.generation;
  });
}

void RoutineScheduler::ResumeFixedStepWaiters() {
  Pass([this](const Slot& slot) {
    return slot.wait == WaitKind::FixedStep && time_.fixedStepCount > slot.waitTick;
  });
}

void RoutineScheduler::ResumeFrameWaiters() {
  Pass([this](const Slot& slot) {
    switch (slot.wait) {
      case WaitKind::NextFrame:
        return time_.frameCount > slot.waitTick;
      case WaitKind::Seconds:
        return time_.gameTime >= slot.wakeTime;
      case WaitKind::Condition:
        return slot.check(slot.context);
      default:
        return false;
    }
  });
}

void RoutineScheduler::ResumeEndOfFrameWaiters() {
  // Set before the pass so that waits made during it see that it has begun.
  endOfFramePassFrame_ = time_.frameCount;
  Pass([this](const Slot& slot) {
    return slot.wait == WaitKind::EndOfFrame && time_.frameCount >= slot.waitTick;
  });
}

}  // namespace platform
