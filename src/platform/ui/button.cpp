#include "platform/ui/button.hpp"

namespace platform::ui {

void Button::Click() {
  if (!interactable || !IsActiveAndEnabled())
    return;
  const auto handlers = onClick;  // a handler may change the list
  for (const auto& handler : handlers)
    handler();
}

}  // namespace platform::ui
