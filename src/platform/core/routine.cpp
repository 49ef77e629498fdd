#include "platform/core/routine.hpp"

#include <spdlog/spdlog.h>

#include <cstdlib>
#include <exception>

#include "platform/core/routine_scheduler.hpp"

namespace platform {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle finished) noexcept {
  promise_type& promise = finished.promise();
  if (promise.continuation) {
    // A nested routine has returned: its caller becomes the innermost routine again and runs on.
    if (promise.scheduler != nullptr)
      promise.scheduler->SetCurrent(promise.slot, promise.continuation);
    return promise.continuation;
  }
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  // Routines run inside the frame loop, which no exception may cross: this is a programming error.
  try {
    throw;
  } catch (const std::exception& error) {
    spdlog::critical("a stepped routine threw: {}", error.what());
  } catch (...) {
    spdlog::critical("a stepped routine threw a non-standard exception");
  }
  std::abort();
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_)
      handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_)
    handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
  promise_type& child = handle_.promise();
  child.scheduler = caller.promise().scheduler;
  child.slot = caller.promise().slot;
  child.continuation = caller;
  if (child.scheduler != nullptr)
    child.scheduler->Suspend(child.slot, handle_, WaitKind::Child, 0.0, nullptr, nullptr);
  return handle_;
}

namespace detail {

void Suspend(Routine::Handle routine, WaitKind kind, double value, bool (*check)(void*), void* context) {
  Routine::promise_type& promise = routine.promise();
  if (promise.scheduler == nullptr) {
    // Awaited outside a started routine (a routine that was created but never started): the wait
    // would never end. Starting it through a component is the fix.
    spdlog::error("a routine waited before it was started; start it with StartRoutine");
    return;
  }
  promise.scheduler->Suspend(promise.slot, routine, kind, value, check, context);
}

}  // namespace detail

}  // namespace platform
