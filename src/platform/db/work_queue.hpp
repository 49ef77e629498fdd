#pragma once

// The work a database backend's thread does in the order it was asked for, which both backends
// share. It lives under the backend's own mutex: every call is made with that mutex held, and
// RunAll releases it for each piece of work.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace platform::db {

class WorkQueue {
 public:
  /// Adds work after what is queued; the caller wakes the thread that runs it.
  void Push(std::function<void()> work) {
    work_.push_back(std::move(work));
    ++posted_;
  }
  [[nodiscard]] bool Empty() const { return work_.empty(); }
  /// How many pieces of work were asked for so far, and how many are done.
  [[nodiscard]] std::uint64_t Posted() const { return posted_; }
  [[nodiscard]] std::uint64_t Done() const { return done_; }

  /// Runs the queued work, oldest first, until none is left (work queued meanwhile included), the
  /// mutex released while each runs; notifies `idle` after each.
  void RunAll(std::unique_lock<std::mutex>& lock, std::condition_variable& idle) {
    while (!work_.empty()) {
      std::function<void()> work = std::move(work_.front());
      work_.pop_front();
      lock.unlock();
      work();
      lock.lock();
      ++done_;
      idle.notify_all();
    }
  }

 private:
  std::deque<std::function<void()>> work_;
  std::uint64_t posted_ = 0;
  std::uint64_t done_ = 0;
};

}  // namespace platform::db
