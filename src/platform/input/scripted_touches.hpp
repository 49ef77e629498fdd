#pragma once

#include <deque>
#include <functional>
#include <map>

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"

namespace platform::input {

/// A backend that plays touches from code: tests, demos and scripted sessions. Calls made between two
/// frames describe what the fingers do in the next frame; its input stage turns them into that
/// frame's touches (Began for a finger pressed, Moved for one moved, Ended for one released,
/// Stationary for one held still), so a drag over n frames is a Press, n Moves and a Release.
class ScriptedTouches : public Subsystem {
 public:
  explicit ScriptedTouches(input::Input& input) : input_(input) {}

  /// Puts a finger down at a screen point (pixels, y upward) in the next frame.
  void Press(int fingerId, glm::vec2 position);
  /// Moves a finger that is down by `delta` pixels in the next frame (several calls add up).
  void Move(int fingerId, glm::vec2 delta);
  /// Lifts a finger in the next frame (reported once as Ended).
  void Release(int fingerId);
  /// Takes a finger away in the next frame as the system does (reported once as Cancelled).
  void Cancel(int fingerId);
  /// Whether the finger is down.
  [[nodiscard]] bool IsDown(int fingerId) const { return fingers_.contains(fingerId); }

  /// Queues an action to run at the input stage of a later frame: the first queued runs in the next
  /// frame, the second in the frame after, and so on. For sessions written as a list of steps.
  void QueueFrame(std::function<void(ScriptedTouches&)> action) { queued_.push_back(std::move(action)); }
  [[nodiscard]] size_t QueuedFrames() const { return queued_.size(); }

  void Input(Engine& engine) override;

 private:
  struct Finger {
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    bool began = false;
    bool released = false;
    bool cancelled = false;  // with `released`: reported as Cancelled instead of Ended
    int order = 0;           // when it landed, for the touches' order
  };
  input::Input& input_;
  std::map<int, Finger> fingers_;
  std::deque<std::function<void(ScriptedTouches&)>> queued_;
  int nextOrder_ = 0;
};

}  // namespace platform::input
