#pragma once

#include "platform/core/component.hpp"

namespace platform::ui {

/// The opacity of everything under its object, 0 (invisible) to 1.
class OpacityGroup : public Component {
 public:
  float alpha = 1.0f;
  /// Whether the widgets under it take touches.
  bool interactable = true;
};

}  // namespace platform::ui
