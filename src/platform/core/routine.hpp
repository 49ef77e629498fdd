#pragma once

// Stepped routines: C++20 coroutines that the engine resumes at fixed points of the frame.
//
//   platform::Routine WaitThenShout(Component& self) {
//     co_await platform::Seconds(1.0f);           // game time: stands still while paused
//     co_await platform::Until([&] { return ready; });
//     co_await platform::NextFrame();
//     co_await SomeOtherRoutine();                  // runs inside this one, resumes it when done
//   }
//   RoutineHandle h = component.StartRoutine(WaitThenShout(component));
//
// A routine runs at once up to its first wait when started. After that only the engine resumes
// it. It ends when it returns, when its owner stops it, when its owner's object is deactivated or
// removed, or when its scene is unloaded. Waiting and resuming allocate nothing; only creating a
// routine allocates its frame.

#include <coroutine>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/core/registry.hpp"

namespace platform {

class RoutineScheduler;

/// What a suspended routine waits for.
enum class WaitKind : uint8_t { None, NextFrame, Seconds, Condition, FixedStep, EndOfFrame, Child };

/// The coroutine type of a stepped routine. Move-only; a routine that is never started is destroyed
/// with this object without running.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    uint32_t slot = 0;
    std::coroutine_handle<> continuation;  // the routine that awaits this one, if any

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle finished) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  [[nodiscard]] bool Valid() const { return static_cast<bool>(handle_); }

  /// Awaiting a routine from inside another runs it as part of the caller: the caller resumes when
  /// it returns, and stopping the caller stops it too.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle caller) noexcept;
  void await_resume() noexcept {}

  /// Hands the coroutine over to the scheduler (used by it only).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

/// A weak handle to a started routine, to stop it. Reads as not running once it has ended.
struct RoutineHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
};

namespace detail {
// The state every wait writes into its routine's slot when it suspends.
void Suspend(Routine::Handle routine, WaitKind kind, double value, bool (*check)(void*), void* context);
}  // namespace detail

/// Wait until the routine pass of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const {
    detail::Suspend(routine, WaitKind::NextFrame, 0.0, nullptr, nullptr);
  }
  void await_resume() const noexcept {}
};

/// Wait until the end of the current frame, after rendering (the next frame's end when awaited
/// during the end-of-frame pass itself).
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const {
    detail::Suspend(routine, WaitKind::EndOfFrame, 0.0, nullptr, nullptr);
  }
  void await_resume() const noexcept {}
};

/// Wait until just after the next fixed step (and its physics step). No fixed steps run while the
/// time scale is 0, so this waits through a pause.
struct NextFixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const {
    detail::Suspend(routine, WaitKind::FixedStep, 0.0, nullptr, nullptr);
  }
  void await_resume() const noexcept {}
};

/// Wait for this many seconds of game time (scaled: stands still while the time scale is 0).
struct Seconds {
  explicit Seconds(float secondsToWait) : seconds(secondsToWait) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const {
    detail::Suspend(routine, WaitKind::Seconds, seconds, nullptr, nullptr);
  }
  void await_resume() const noexcept {}
};

/// Wait until `condition()` is true; it is tested at every routine pass of a frame, paused or not.
/// The condition may capture only what needs no destructor (references, pointers, numbers): g++ 12
/// destroys the temporaries of a co_await expression twice, so a captured shared_ptr would be
/// released twice. Keep such objects as locals of the routine and capture a pointer to them.
template <class Condition>
struct Until {
  static_assert(std::is_trivially_destructible_v<Condition>,
                "Until: capture references or pointers only (see the comment above)");
  explicit Until(Condition test) : condition(std::move(test)) {}
  Condition condition;
  bool await_ready() { return condition(); }
  void await_suspend(Routine::Handle routine) {
    detail::Suspend(routine, WaitKind::Condition, 0.0, &Until::Check, this);
  }
  void await_resume() const noexcept {}

 private:
  static bool Check(void* self) { return static_cast<Until*>(self)->condition(); }
};

}  // namespace platform
