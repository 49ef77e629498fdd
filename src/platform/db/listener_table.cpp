#include "platform/db/listener_table.hpp"

#include <algorithm>

namespace platform::db {

namespace {

/// What a read gave, as one text: the same answer gives the same text.
std::string StateOf(const ValueEvent& event) {
  std::string state = event.Ok() ? "ok\n" : "error\n" + event.error;
  if (event.snapshot) {
    for (const Child& child : event.snapshot->children)
      state += child.key + '\n' + child.rawJson + '\n';
  }
  return state;
}

}  // namespace

void ListenerTable::Add(ListenId id, QueryShape query, ValueHandler onChange) {
  listeners_[id] = Listener{std::move(query), std::move(onChange), true, Clock::time_point(), {}};
}

void ListenerTable::Remove(ListenId id, std::unique_lock<std::mutex>& lock, std::condition_variable& idle) {
  listeners_.erase(id);
  idle.wait(lock, [&] { return calling_ != id; });
}

void ListenerTable::Mark(const std::function<bool(const QueryShape&)>& pick) {
  for (auto& [id, listener] : listeners_) {
    if (!pick || pick(listener.query))
      listener.marked = true;
  }
}

void ListenerTable::MarkNode(const std::string& node) {
  Mark([&node](const QueryShape& query) { return query.node == node; });
}

bool ListenerTable::AnyMarked() const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [](const auto& entry) { return entry.second.marked; });
}

bool ListenerTable::AnyDue(Clock::time_point now) const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [&](const auto& entry) { return entry.second.marked && entry.second.nextRead <= now; });
}

ListenerTable::Clock::time_point ListenerTable::NextDue(Clock::time_point latest) const {
  Clock::time_point next = latest;
  for (const auto& [id, listener] : listeners_) {
    if (listener.marked)
      next = std::min(next, listener.nextRead);
  }
  return next;
}

void ListenerTable::Tell(std::unique_lock<std::mutex>& lock, std::condition_variable& idle,
                         const std::function<ValueEvent(const QueryShape&)>& read, Clock::duration reread,
                         const std::function<bool()>& goOn) {
  for (bool found = true; found && goOn();) {
    found = false;
    const Clock::time_point now = Clock::now();
    for (auto& [id, listener] : listeners_) {
      if (!listener.marked || listener.nextRead > now)
        continue;
      found = true;
      listener.marked = false;
      listener.nextRead = now + reread;
      telling_ = true;  // until told: a flush waits for it
      const ListenId listenId = id;
      const QueryShape query = listener.query;
      lock.unlock();
      ValueEvent event = read(query);
      lock.lock();
      auto it = listeners_.find(listenId);
      if (it == listeners_.end())
        break;
      std::string state = StateOf(event);
      if (state == it->second.lastState)
        break;
      it->second.lastState = std::move(state);
      ValueHandler handler = it->second.onChange;
      calling_ = listenId;
      lock.unlock();
      handler(event);
      lock.lock();
      calling_ = 0;
      idle.notify_all();
      break;  // the table may have changed meanwhile: look again from the start
    }
  }
  telling_ = false;
  idle.notify_all();
}

}  // namespace platform::db
