#pragma once

// The one way the scenes' builders place a widget: an object with a UI rectangle of `size` layout
// pixels, anchored (and pivoted) at `anchor` of its parent's rectangle, `position` from there.

#include <glm/glm.hpp>

#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"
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

}  // namespace content
