#pragma once

// The one way the scenes' builders place a widget: an object with a UI rectangle of `size` layout
// pixels, anchored (and pivoted) at `anchor` of its parent's rectangle, `position` from there; and
// the one way they put a text on it.

#include <glm/glm.hpp>
#include <string>
#include <utility>

#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"

namespace content {

inline platform::Object& AnchoredBox(platform::Scene& scene, const char* name, platform::Object* parent,
                                     glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  platform::Object& object = scene.CreateObject(name, parent);
  auto& rect = object.AddComponent<platform::ui::UiRect>();
  rect.anchorMin = anchor;
  rect.anchorMax = anchor;
  rect.pivot = anchor;
  rect.position = position;
  rect.size = size;
  return object;
}

/// A text on `object` (a widget placed with AnchoredBox) in `fontSize` layout pixels.
inline platform::ui::TextLabel& AddLabel(platform::Object& object, std::string text, float fontSize,
                                         bool bold = false) {
  auto& label = object.AddComponent<platform::ui::TextLabel>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.bold = bold;
  return label;
}

}  // namespace content
