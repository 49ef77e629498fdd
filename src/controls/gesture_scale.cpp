#include "controls/gesture_scale.hpp"

#include "match/game_manager.hpp"
#include "platform/core/object.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_layout.hpp"

namespace controls {

float GestureScale(const match::GameManager& manager, glm::vec2 screenSize) {
  return GestureScale(manager.speedSlider.Get(), screenSize);
}

float GestureScale(const platform::Object* slider, glm::vec2 screenSize) {
  static const platform::ui::Canvas kLayoutDefaults;
  const platform::ui::Canvas* canvas =
      slider != nullptr ? slider->GetComponentInParent<platform::ui::Canvas>() : nullptr;
  if (canvas == nullptr)
    canvas = &kLayoutDefaults;
  return platform::ui::UiLayout::CanvasScale(canvas->referenceSize, screenSize, canvas->matchWidthOrHeight);
}

}  // namespace controls
