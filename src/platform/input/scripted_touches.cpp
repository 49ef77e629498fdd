#include "platform/input/scripted_touches.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace platform::input {

void ScriptedTouches::Press(int fingerId, glm::vec2 position) {
  if (fingers_.contains(fingerId)) {
    spdlog::warn("ScriptedTouches: finger {} is already down; release it before pressing it again", fingerId);
    return;
  }
  Finger finger;
  finger.position = position;
  finger.began = true;
  finger.order = nextOrder_++;
  fingers_.emplace(fingerId, finger);
}

void ScriptedTouches::Move(int fingerId, glm::vec2 delta) {
  auto found = fingers_.find(fingerId);
  if (found == fingers_.end()) {
    spdlog::warn("ScriptedTouches: finger {} is not down; press it before moving it", fingerId);
    return;
  }
  found->second.position += delta;
  found->second.delta += delta;
}

void ScriptedTouches::Release(int fingerId) {
  auto found = fingers_.find(fingerId);
  if (found == fingers_.end()) {
    spdlog::warn("ScriptedTouches: finger {} is not down; nothing to release", fingerId);
    return;
  }
  found->second.released = true;
}

void ScriptedTouches::Cancel(int fingerId) {
  auto found = fingers_.find(fingerId);
  if (found == fingers_.end()) {
    spdlog::warn("ScriptedTouches: finger {} is not down; nothing to cancel", fingerId);
    return;
  }
  found->second.released = true;
  found->second.cancelled = true;
}

void ScriptedTouches::Input(Engine& /*engine*/) {
  if (!queued_.empty()) {
    auto action = std::move(queued_.front());
    queued_.pop_front();
    if (action)
      action(*this);
  }
  std::vector<std::pair<int, Touch>> ordered;
  for (auto& [id, finger] : fingers_) {
    Touch touch;
    touch.fingerId = id;
    touch.position = finger.position;
    touch.deltaPosition = finger.began ? glm::vec2(0.0f) : finger.delta;
    if (finger.began) {
      touch.phase = TouchPhase::Began;
    } else if (finger.released) {
      touch.phase = finger.cancelled ? TouchPhase::Cancelled : TouchPhase::Ended;
    } else if (finger.delta != glm::vec2(0.0f)) {
      touch.phase = TouchPhase::Moved;
    } else {
      touch.phase = TouchPhase::Stationary;
    }
    ordered.emplace_back(finger.order, touch);
  }
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Touch> touches;
  touches.reserve(ordered.size());
  for (auto& entry : ordered)
    touches.push_back(entry.second);
  input_.SetTouches(std::move(touches));
  // A finger pressed and released before one frame ran is reported as Began now and Ended next.
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    Finger& finger = it->second;
    if (!finger.began && finger.released) {
      it = fingers_.erase(it);
      continue;
    }
    finger.began = false;
    finger.delta = glm::vec2(0.0f);
    ++it;
  }
}

}  // namespace platform::input
