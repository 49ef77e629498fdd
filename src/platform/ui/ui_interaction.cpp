#include "platform/ui/ui_interaction.hpp"

#include <algorithm>
#include <utility>

#include "platform/ui/image.hpp"
#include "platform/ui/ui_rect.hpp"

namespace platform::ui {

namespace {

/// A widget takes touches while it is enabled on an active object.
template <class T>
bool Takes(const T* widget) {
  return widget != nullptr && widget->IsActiveAndEnabled();
}

/// Where a slider's value sits along its track, 0 at the track's low end (left, bottom) to 1.
float PlaceOnTrack(const Slider& slider) {
  const float t = slider.NormalizedValue();
  return slider.vertical && slider.topIsMinimum ? 1.0f - t : t;
}

}  // namespace

void UiInteraction::SetLayout(const std::vector<UiCanvasLayout>& layout) {
  areas_.clear();
  std::vector<HitArea> dropdownEntries;
  // The knobs of the sliders met so far (a knob is laid out after its slider): a press on a knob
  // takes its slider, also where the knob stands out of the track.
  std::vector<std::pair<const UiRect*, Slider*>> knobs;
  // Bottom to top, then reversed: the last drawn takes a touch first.
  for (const UiCanvasLayout& canvas : layout) {
    for (const UiElement& element : canvas.elements) {
      if (!element.interactable)
        continue;
      Object& object = *element.object;
      if (auto* image = object.GetComponent<Image>(); Takes(image) && image->raycastTarget) {
        areas_.push_back({element.rect, HitKind::Blocker, {}, -1});
      }
      if (auto* button = object.GetComponent<Button>(); Takes(button)) {
        areas_.push_back({element.rect, HitKind::Button, button->SelfRef(), -1});
      }
      if (auto* slider = object.GetComponent<Slider>(); Takes(slider)) {
        areas_.push_back({element.rect, HitKind::Slider, slider->SelfRef(), -1});
        if (const UiRect* knob = slider->handleRect.Get())
          knobs.emplace_back(knob, slider);
      }
      if (const auto* rect = object.GetComponent<UiRect>(); rect != nullptr && !knobs.empty()) {
        for (const auto& [knob, slider] : knobs) {
          if (knob == rect)
            areas_.push_back({element.rect, HitKind::SliderKnob, slider->SelfRef(), -1});
        }
      }
      if (auto* input = object.GetComponent<TextInput>(); Takes(input)) {
        areas_.push_back({element.rect, HitKind::TextInput, input->SelfRef(), -1});
      }
      if (auto* dropdown = object.GetComponent<Dropdown>(); Takes(dropdown)) {
        areas_.push_back({element.rect, HitKind::Dropdown, dropdown->SelfRef(), -1});
        if (dropdown->Expanded()) {
          const auto entries = UiLayout::DropdownEntries(*dropdown, element.rect, canvas.scale);
          for (size_t i = 0; i < entries.size(); ++i) {
            dropdownEntries.push_back(
                {entries[i], HitKind::DropdownEntry, dropdown->SelfRef(), static_cast<int>(i)});
          }
        }
      }
    }
  }
  // An open list lies over everything.
  areas_.insert(areas_.end(), dropdownEntries.begin(), dropdownEntries.end());
  std::reverse(areas_.begin(), areas_.end());
  // A dropdown that lost its widget (hidden, removed) is closed already; forget it.
  if (auto* open = openDropdown_.Get(); open == nullptr || !open->Expanded())
    openDropdown_ = {};
}

void UiInteraction::HandleTouches(std::span<const input::Touch> touches) {
  const input::Touch* pointer = nullptr;
  if (pointerFinger_) {
    for (const input::Touch& touch : touches) {
      if (touch.fingerId == *pointerFinger_)
        pointer = &touch;
    }
    if (pointer == nullptr) {
      // The finger vanished without being reported as lifted: let go without a click.
      Release(pointerPosition_, false);
      return;
    }
  } else {
    // The pointer is the first finger down; a second finger landing later is not.
    if (touches.empty() || touches.front().phase != input::TouchPhase::Began)
      return;
    pointer = &touches.front();
    pointerFinger_ = pointer->fingerId;
  }
  pointerPosition_ = pointer->position;
  switch (pointer->phase) {
    case input::TouchPhase::Began:
      Press(pointer->position);
      break;
    case input::TouchPhase::Moved:
    case input::TouchPhase::Stationary:
      Drag(pointer->position);
      break;
    case input::TouchPhase::Ended:
      Release(pointer->position, true);
      break;
    case input::TouchPhase::Cancelled:
      Release(pointer->position, false);
      break;
  }
}

bool UiInteraction::IsOverUi(glm::vec2 point) const {
  return TopmostAt(point) != nullptr;
}

void UiInteraction::TypeText(std::string_view utf8) {
  if (auto* input = focusedInput_.Get())
    input->Type(utf8);
}

void UiInteraction::Backspace() {
  if (auto* input = focusedInput_.Get())
    input->Backspace();
}

void UiInteraction::Submit() {
  if (auto* input = focusedInput_.Get())
    input->EndEdit();
  focusedInput_ = {};
}

bool UiInteraction::ShowsPressed(const Button& button) const {
  if (pressedButton_.Get() != &button)
    return false;
  const HitArea* top = TopmostAt(pointerPosition_);
  return top != nullptr && top->widget.Get() == &button;
}

void UiInteraction::Press(glm::vec2 point) {
  const HitArea* hit = TopmostAt(point);
  if (auto* open = openDropdown_.Get()) {
    const bool onList = hit != nullptr && hit->widget.Get() == open;
    if (!onList) {
      // A press beside an open list closes it and goes no further.
      open->Hide();
      openDropdown_ = {};
      return;
    }
  }
  if (auto* input = focusedInput_.Get(); input != nullptr && (hit == nullptr || hit->widget.Get() != input)) {
    focusedInput_ = {};
    input->EndEdit();
  }
  if (hit == nullptr)
    return;
  Component* widget = hit->widget.Get();
  switch (hit->kind) {
    case HitKind::Blocker:
      break;
    case HitKind::Button:
      if (auto* button = dynamic_cast<Button*>(widget); button != nullptr && button->interactable) {
        pressedButton_ = button->SelfRef<Button>();
      }
      break;
    case HitKind::Slider:
    case HitKind::SliderKnob:
      // Held, its value as it was: only a pull moves it (a tap on the knob sets nothing).
      if (auto* slider = dynamic_cast<Slider*>(widget); slider != nullptr && slider->interactable) {
        capturedSlider_ = slider->SelfRef<Slider>();
        pressedAt_ = point[slider->vertical ? 1 : 0];
        pressedPlace_ = PlaceOnTrack(*slider);
        pressedValue_ = slider->Value();
      }
      break;
    case HitKind::Dropdown:
      if (auto* dropdown = dynamic_cast<Dropdown*>(widget)) {
        if (dropdown->Expanded()) {
          dropdown->Hide();
          openDropdown_ = {};
        } else {
          dropdown->Show();
          if (dropdown->Expanded())
            openDropdown_ = dropdown->SelfRef<Dropdown>();
        }
      }
      break;
    case HitKind::DropdownEntry:
      if (auto* dropdown = dynamic_cast<Dropdown*>(widget)) {
        dropdown->Hide();
        openDropdown_ = {};
        dropdown->SetValue(hit->entry);
      }
      break;
    case HitKind::TextInput:
      if (auto* input = dynamic_cast<TextInput*>(widget)) {
        input->Focus();
        if (input->Focused())
          focusedInput_ = input->SelfRef<TextInput>();
      }
      break;
  }
}

void UiInteraction::Drag(glm::vec2 point) {
  Slider* slider = capturedSlider_.Get();
  if (slider == nullptr)
    return;
  if (const HitArea* track = AreaOf(slider, HitKind::Slider)) {
    PullTo(*slider, track->rect, point);
  } else {
    // Hidden under the finger: the pull is dropped unfinished and undone, so that the slider
    // shown again later holds no value that no release reported.
    capturedSlider_ = {};
    slider->SetValue(pressedValue_);
  }
}

void UiInteraction::Release(glm::vec2 point, bool completed) {
  pointerFinger_.reset();
  if (Button* button = pressedButton_.Get()) {
    pressedButton_ = {};
    const HitArea* top = TopmostAt(point);
    if (completed && top != nullptr && top->widget.Get() == button)
      button->Click();
  }
  if (Slider* slider = capturedSlider_.Get()) {
    capturedSlider_ = {};
    const HitArea* track = AreaOf(slider, HitKind::Slider);
    if (track == nullptr || !completed) {
      // Hidden under the finger (as in Drag), or the finger taken away by the system or lost
      // without being lifted: nobody let go, so nothing is released and the pull is undone.
      slider->SetValue(pressedValue_);
      return;
    }
    PullTo(*slider, track->rect, point);
    slider->PointerUp();
  }
}

const HitArea* UiInteraction::TopmostAt(glm::vec2 point) const {
  for (const HitArea& area : areas_) {
    if (area.rect.Contains(point))
      return &area;
  }
  return nullptr;
}

const HitArea* UiInteraction::AreaOf(const Component* widget, HitKind kind) const {
  for (const HitArea& area : areas_) {
    if (area.kind == kind && area.widget.Get() == widget)
      return &area;
  }
  return nullptr;
}

void UiInteraction::PullTo(Slider& slider, const ScreenRect& track, glm::vec2 point) const {
  const int axis = slider.vertical ? 1 : 0;
  const float length = track.Size()[axis];
  if (!(length > 0.0f))
    return;
  const float place = std::clamp(pressedPlace_ + (point[axis] - pressedAt_) / length, 0.0f, 1.0f);
  // A vertical slider grows upward unless its top is the minimum (pulled down for more).
  const float t = slider.vertical && slider.topIsMinimum ? 1.0f - place : place;
  slider.SetValue(slider.minValue + t * (slider.maxValue - slider.minValue));
}

}  // namespace platform::ui
