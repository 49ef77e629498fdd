#include "platform/ui/slider.hpp"

#include <algorithm>
#include <cmath>

namespace platform::ui {

void Slider::SetValue(float value) {
  value = std::clamp(value, minValue, maxValue);
  if (wholeNumbers)
    value = std::round(value);
  if (value == value_)
    return;
  value_ = value;
  const auto handlers = onValueChanged;  // a handler may change the list
  for (const auto& handler : handlers)
    handler(value_);
}

float Slider::NormalizedValue() const {
  const float span = maxValue - minValue;
  if (!(span > 0.0f))
    return 0.0f;
  return std::clamp((value_ - minValue) / span, 0.0f, 1.0f);
}

void Slider::PointerUp() {
  if (!IsActiveAndEnabled())
    return;
  const auto handlers = onPointerUp;
  for (const auto& handler : handlers)
    handler(value_);
}

}  // namespace platform::ui
