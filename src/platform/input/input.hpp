#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <span>
#include <vector>

namespace platform::input {

/// Where a finger is in its life: it lands (Began), slides (Moved), rests (Stationary), lifts (Ended)
/// or is taken away by the system (Cancelled). A finger that lifts is reported once as Ended and is
/// gone the frame after.
enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

/// One finger in one frame. Positions in window pixels, origin at the bottom left, y upward.
struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  glm::vec2 position{0.0f};       // pixels
  glm::vec2 deltaPosition{0.0f};  // movement since the last frame, pixels
};

/// The touches of the current frame, as the game reads them. A backend (the SDL window's events or
/// a script) fills it once per frame, in the engine's input stage; the UI tells it which screen
/// points belong to a widget. Registered as an engine service.
class Input {
 public:
  /// The fingers down (or just lifted) this frame, in the order they landed.
  [[nodiscard]] std::span<const Touch> Touches() const { return touches_; }
  [[nodiscard]] int TouchCount() const { return static_cast<int>(touches_.size()); }
  /// The touch at `index` (0 ≤ index < TouchCount()).
  [[nodiscard]] const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }

  /// Whether the finger (by id) is over a UI element that takes touches. False for an unknown finger
  /// or when no UI has registered a hit test.
  [[nodiscard]] bool IsPointerOverUi(int fingerId) const;
  /// Whether a screen point (pixels, y upward) is over a UI element that takes touches.
  [[nodiscard]] bool IsOverUi(glm::vec2 position) const;

  /// The size of the screen the touches are measured on (pixels). Headless default: a portrait phone.
  [[nodiscard]] glm::vec2 ScreenSize() const { return screenSize_; }

  // ---- For backends and the UI ------------------------------------------------------------

  /// Replaces this frame's touches (called once per frame by the backend).
  void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
  void SetScreenSize(glm::vec2 size) { screenSize_ = size; }
  /// The UI's answer to "is this point over a widget that takes touches?".
  void SetUiHitTest(std::function<bool(glm::vec2)> hitTest) { uiHitTest_ = std::move(hitTest); }

 private:
  std::vector<Touch> touches_;
  glm::vec2 screenSize_{1080.0f, 1920.0f};
  std::function<bool(glm::vec2)> uiHitTest_;
};

}  // namespace platform::input
