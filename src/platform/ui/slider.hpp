#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/registry.hpp"
#include "platform/ui/ui_rect.hpp"

namespace platform::ui {

/// A slider with a value between `minValue` and `maxValue`. `onPointerUp` fires when the finger
/// that moved it is lifted, with the value at that moment.
class Slider : public Component {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  /// The force slider is vertical and pulled down for more force.
  bool vertical = false;
  bool topIsMinimum = false;
  bool interactable = true;
  /// The knob that follows the value along the track (a child's rect; its anchors on the slider's
  /// axis are set from the value at layout). Empty: the UI draws a default knob.
  Ref<UiRect> handleRect;
  std::vector<std::function<void(float)>> onValueChanged;
  std::vector<std::function<void(float)>> onPointerUp;

  [[nodiscard]] float Value() const { return value_; }
  /// Where the value sits between minValue and maxValue, 0 to 1 (0 when the range is empty).
  [[nodiscard]] float NormalizedValue() const;
  /// Clamps to the range (and rounds with wholeNumbers); tells onValueChanged when it changed.
  void SetValue(float value);
  /// The finger that held the slider was lifted.
  void PointerUp();

 private:
  float value_ = 0.0f;
};

}  // namespace platform::ui
