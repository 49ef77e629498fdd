#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.hpp"

namespace platform::ui {

/// A widget that calls the game's operations when pressed.
class Button : public Component {
 public:
  bool interactable = true;
  std::vector<std::function<void()>> onClick;

  /// Presses the button: calls every handler in order (nothing when not interactable or inactive).
  void Click();
};

}  // namespace platform::ui
