#pragma once

// What scripted fingers do, a frame at a time, for the demos' players: each entry of the plan is one
// frame's action, an empty one a frame of waiting.

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

namespace app {

class FingerPlan {
 public:
  using Action = std::function<void()>;

  /// Queues one frame's action after everything planned so far.
  void Then(Action action) { frames_.push_back(std::move(action)); }
  /// Queues `frames` frames of doing nothing.
  void Wait(int frames) {
    for (int i = 0; i < frames; ++i)
      frames_.emplace_back();
  }
  /// Queues these frames before everything planned so far (from inside an action: its own follow-up).
  void First(const std::deque<Action>& frames) {
    frames_.insert(frames_.begin(), frames.begin(), frames.end());
  }
  /// Runs this frame's action, if any was planned; false when the plan is empty.
  bool RunNext() {
    if (frames_.empty())
      return false;
    Action action = std::move(frames_.front());
    frames_.pop_front();
    if (action)
      action();
    return true;
  }
  [[nodiscard]] std::size_t Size() const { return frames_.size(); }

 private:
  std::deque<Action> frames_;
};

}  // namespace app
