#pragma once

// The listeners of a database backend and the telling of their changes, which both backends share:
// a listener marked as changed is read again on the backend's worker, and told only when what it
// reads is not what it was last told. The table lives under the backend's own mutex: every call is
// made with that mutex held, and the two that wait (Remove, Tell) release it and take it again.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/db/database.hpp"

namespace platform::db {

class ListenerTable {
 public:
  using Clock = std::chrono::steady_clock;

  /// A new listener, to be read (and told) at once.
  void Add(ListenId id, QueryShape query, ValueHandler onChange);
  /// Removes the listener; when it is being told right now, waits on `idle` until it has been.
  void Remove(ListenId id, std::unique_lock<std::mutex>& lock, std::condition_variable& idle);

  /// Marks for a new read the listeners whose query `pick` picks (all of them without one).
  void Mark(const std::function<bool(const QueryShape&)>& pick = {});
  /// Marks the listeners of `node`.
  void MarkNode(const std::string& node);

  [[nodiscard]] bool Empty() const { return listeners_.empty(); }
  [[nodiscard]] bool AnyMarked() const;
  /// A marked listener whose next read may be made at `now`.
  [[nodiscard]] bool AnyDue(Clock::time_point now) const;
  /// When the first marked listener may be read again; `latest` when none is marked.
  [[nodiscard]] Clock::time_point NextDue(Clock::time_point latest) const;
  /// Nothing is marked and no listener is being read or told: what a flush waits for.
  [[nodiscard]] bool Quiet() const { return !telling_ && !AnyMarked(); }

  /// Reads each marked listener that is due with `read` (the mutex released meanwhile), not again
  /// for `reread`, and calls it (released too) when the answer differs from the last it was told;
  /// as long as `goOn` holds and a marked listener is due. A listener removed meanwhile is
  /// neither read again nor told. Notifies `idle` after each call and at the end.
  void Tell(std::unique_lock<std::mutex>& lock, std::condition_variable& idle,
            const std::function<ValueEvent(const QueryShape&)>& read, Clock::duration reread,
            const std::function<bool()>& goOn);

 private:
  struct Listener {
    QueryShape query;
    ValueHandler onChange;
    bool marked = true;
    Clock::time_point nextRead;  // not read again before this
    std::string lastState;       // what it was last told, to tell only changes
  };

  std::map<ListenId, Listener> listeners_;
  ListenId calling_ = 0;  // the listener being called, 0 for none
  bool telling_ = false;  // a listener's state is being read or told
};

}  // namespace platform::db
