#include "platform/ui/dropdown.hpp"

#include <spdlog/spdlog.h>

namespace platform::ui {

void Dropdown::SetValue(int index) {
  if (index < 0 || index >= static_cast<int>(options.size())) {
    spdlog::warn("Dropdown::SetValue: option {} does not exist (there are {}); add it to `options` first",
                 index, options.size());
    return;
  }
  if (index == value_)
    return;
  value_ = index;
  const auto handlers = onValueChanged;  // a handler may change the list
  for (const auto& handler : handlers)
    handler(value_);
}

std::string Dropdown::SelectedText() const {
  if (value_ < 0 || value_ >= static_cast<int>(options.size()))
    return {};
  return options[static_cast<size_t>(value_)];
}

void Dropdown::Show() {
  if (!interactable || !IsActiveAndEnabled() || options.empty())
    return;
  expanded_ = true;
}

}  // namespace platform::ui
