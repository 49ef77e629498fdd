#include "platform/ui/ui_layout.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/ui/opacity_group.hpp"
#include "platform/ui/slider.hpp"

namespace platform::ui {

namespace {

struct AnchorOverride {
  int axis = 0;  // 0: x, 1: y
  float anchor = 0.0f;
};

struct Walk {
  UiCanvasLayout* canvas = nullptr;
  // The knobs of the sliders met so far: their anchor on the slider's axis follows the value.
  std::map<const UiRect*, AnchorOverride> knobs;

  void Visit(Object& object, const ScreenRect& parentRect, float parentAlpha, bool parentInteractable) {
    UiElement element;
    element.object = &object;
    element.rect = parentRect;
    if (const auto* rect = object.GetComponent<UiRect>(); rect != nullptr && rect->IsActiveAndEnabled()) {
      glm::vec2 anchorMin = rect->anchorMin;
      glm::vec2 anchorMax = rect->anchorMax;
      glm::vec2 pivot = rect->pivot;
      glm::vec2 position = rect->position;
      if (auto knob = knobs.find(rect); knob != knobs.end()) {
        // The knob is centred on the value along the slider's axis, whatever its own pivot and offset.
        const int axis = knob->second.axis;
        anchorMin[axis] = knob->second.anchor;
        anchorMax[axis] = knob->second.anchor;
        pivot[axis] = 0.5f;
        position[axis] = 0.0f;
      }
      element.rect =
          UiLayout::Resolve(anchorMin, anchorMax, pivot, position, rect->size, parentRect, canvas->scale);
    }
    element.alpha = parentAlpha;
    element.interactable = parentInteractable;
    for (const auto* group : object.GetComponents<OpacityGroup>()) {
      if (!group->IsActiveAndEnabled())
        continue;
      element.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
      element.interactable = element.interactable && group->interactable;
    }
    if (element.alpha <= 0.0f)
      element.interactable = false;
    if (const auto* slider = object.GetComponent<Slider>();
        slider != nullptr && slider->IsActiveAndEnabled()) {
      if (const UiRect* knob = slider->handleRect.Get()) {
        const float t = slider->NormalizedValue();
        knobs[knob] =
            slider->vertical ? AnchorOverride{1, slider->topIsMinimum ? 1.0f - t : t} : AnchorOverride{0, t};
      }
    }
    canvas->elements.push_back(element);
    for (size_t i = 0; i < object.ChildCount(); ++i) {
      Object& child = object.Child(i);
      if (child.ActiveSelf())
        Visit(child, element.rect, element.alpha, element.interactable);
    }
  }
};

void FindCanvases(Object& object, std::vector<Object*>& found) {
  if (!object.ActiveSelf())
    return;
  if (const auto* canvas = object.GetComponent<Canvas>(); canvas != nullptr && canvas->IsActiveAndEnabled()) {
    found.push_back(&object);
    return;
  }
  for (size_t i = 0; i < object.ChildCount(); ++i)
    FindCanvases(object.Child(i), found);
}

}  // namespace

float UiLayout::CanvasScale(glm::vec2 referenceSize, glm::vec2 screenSize, float matchWidthOrHeight) {
  if (!(referenceSize.x > 0.0f && referenceSize.y > 0.0f && screenSize.x > 0.0f && screenSize.y > 0.0f))
    return 1.0f;
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // A blend in log space, so a screen twice as wide and half as tall keeps the reference scale.
  const float logWidth = std::log2(screenSize.x / referenceSize.x);
  const float logHeight = std::log2(screenSize.y / referenceSize.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

ScreenRect UiLayout::Resolve(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
                             glm::vec2 size, const ScreenRect& parent, float scale) {
  const glm::vec2 parentSize = parent.Size();
  const glm::vec2 lowAnchor = parent.min + anchorMin * parentSize;
  const glm::vec2 highAnchor = parent.min + anchorMax * parentSize;
  const glm::vec2 rectSize = (highAnchor - lowAnchor) + size * scale;
  const glm::vec2 pivotPoint = lowAnchor + (highAnchor - lowAnchor) * pivot + position * scale;
  ScreenRect rect;
  rect.min = pivotPoint - rectSize * pivot;
  rect.max = rect.min + rectSize;
  return rect;
}

ScreenRect UiLayout::Resolve(const UiRect& rect, const ScreenRect& parent, float scale) {
  return Resolve(rect.anchorMin, rect.anchorMax, rect.pivot, rect.position, rect.size, parent, scale);
}

float UiLayout::TextPixels(float referencePixels, float scale) {
  return std::max(kMinTextPixels, referencePixels * scale);
}

std::vector<ScreenRect> UiLayout::DropdownEntries(const ScreenRect& widget, size_t count, float itemHeight) {
  std::vector<ScreenRect> entries;
  entries.reserve(count);
  const float total = itemHeight * static_cast<float>(count);
  const bool above = widget.min.y - total < 0.0f;
  for (size_t i = 0; i < count; ++i) {
    ScreenRect entry;
    entry.min.x = widget.min.x;
    entry.max.x = widget.max.x;
    if (above) {
      // Still in reading order: the first option at the top of the list.
      entry.min.y = widget.max.y + itemHeight * static_cast<float>(count - 1 - i);
    } else {
      entry.min.y = widget.min.y - itemHeight * static_cast<float>(i + 1);
    }
    entry.max.y = entry.min.y + itemHeight;
    entries.push_back(entry);
  }
  return entries;
}

std::vector<ScreenRect> UiLayout::DropdownEntries(const Dropdown& dropdown, const ScreenRect& widget,
                                                  float scale) {
  const float itemHeight = dropdown.itemHeight > 0.0f ? dropdown.itemHeight * scale : widget.Size().y;
  return DropdownEntries(widget, dropdown.options.size(), itemHeight);
}

std::vector<UiCanvasLayout> UiLayout::Build(const Scene& scene, glm::vec2 screenSize) {
  std::vector<Object*> canvasObjects;
  for (size_t i = 0; i < scene.RootCount(); ++i) {
    Object& root = scene.Root(i);
    if (root.ActiveInHierarchy())
      FindCanvases(root, canvasObjects);
  }
  std::stable_sort(canvasObjects.begin(), canvasObjects.end(), [](const Object* a, const Object* b) {
    return a->GetComponent<Canvas>()->sortOrder < b->GetComponent<Canvas>()->sortOrder;
  });
  std::vector<UiCanvasLayout> layouts;
  layouts.reserve(canvasObjects.size());
  for (Object* object : canvasObjects) {
    UiCanvasLayout& layout = layouts.emplace_back();
    layout.canvas = object->GetComponent<Canvas>();
    layout.scale = CanvasScale(layout.canvas->referenceSize, screenSize, layout.canvas->matchWidthOrHeight);
    layout.rect = ScreenRect{{0.0f, 0.0f}, screenSize};
    Walk walk;
    walk.canvas = &layout;
    walk.Visit(*object, layout.rect, 1.0f, true);
  }
  return layouts;
}

std::optional<ScreenRect> ScreenRectOf(const Object& widget, glm::vec2 screenSize) {
  for (const UiCanvasLayout& canvas : UiLayout::Build(widget.GetScene(), screenSize)) {
    for (const UiElement& element : canvas.elements) {
      if (element.object == &widget)
        return element.rect;
    }
  }
  return std::nullopt;
}

}  // namespace platform::ui
