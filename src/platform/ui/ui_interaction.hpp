#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/registry.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/dropdown.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_input.hpp"
#include "platform/ui/ui_layout.hpp"

namespace platform::ui {

/// What a touch on a screen point lands on.
enum class HitKind { Blocker, Button, Slider, SliderKnob, Dropdown, DropdownEntry, TextInput };

/// A part of the screen that takes touches, from the last layout.
struct HitArea {
  ScreenRect rect;
  HitKind kind = HitKind::Blocker;
  Ref<Component> widget;  // empty for a blocker (an image that catches touches)
  int entry = -1;         // the option of a dropdown entry
};

/// The widgets' side of the touches, in our own code so it runs the same with and without a window:
/// the first finger is the pointer; a button clicks when the pointer lifts over the button it
/// pressed; a slider pressed on its track or its knob is held until the pointer lifts, and its value
/// moves by the pointer's pull along the track from where it was pressed (a press alone changes
/// nothing, so a knob keeps the finger's offset from its centre; a slider hidden while held lets go
/// without a release and takes back the value it had at the press); a
/// dropdown opens on a press and a press on an entry selects it; a text input takes the focus on a
/// press and keeps it until a press elsewhere or Enter.
class UiInteraction {
 public:
  /// Takes the widgets from a fresh layout (what touches can land on, topmost first).
  void SetLayout(const std::vector<UiCanvasLayout>& layout);
  /// Feeds one frame's touches to the widgets of the last layout.
  void HandleTouches(std::span<const input::Touch> touches);
  /// Whether a point is over a widget or an image that catches touches, in the last layout.
  [[nodiscard]] bool IsOverUi(glm::vec2 point) const;

  /// Text typed on the keyboard, for the focused text input.
  void TypeText(std::string_view utf8);
  void Backspace();
  /// Enter: the focused text input ends its edit.
  void Submit();

  /// For drawing: the button held down by the pointer while the pointer is still over it.
  [[nodiscard]] bool ShowsPressed(const Button& button) const;
  [[nodiscard]] bool HasFocusedInput() const {
    const TextInput* input = focusedInput_.Get();
    return input != nullptr && input->Focused();
  }
  [[nodiscard]] std::span<const HitArea> HitAreas() const { return areas_; }

 private:
  void Press(glm::vec2 point);
  void Drag(glm::vec2 point);
  void Release(glm::vec2 point, bool completed);
  [[nodiscard]] const HitArea* TopmostAt(glm::vec2 point) const;
  [[nodiscard]] const HitArea* AreaOf(const Component* widget, HitKind kind) const;
  /// Sets the held slider's value from the pull since the press: the value's place along the track
  /// at the press, moved by the pointer's travel along the axis.
  void PullTo(Slider& slider, const ScreenRect& track, glm::vec2 point) const;

  std::vector<HitArea> areas_;  // topmost first
  std::optional<int> pointerFinger_;
  glm::vec2 pointerPosition_{0.0f};
  Ref<Button> pressedButton_;
  Ref<Slider> capturedSlider_;
  float pressedAt_ = 0.0f;     // the pointer's coordinate on the held slider's axis at the press
  float pressedPlace_ = 0.0f;  // where the value sat along the track then, 0 (its low end) to 1
  float pressedValue_ = 0.0f;  // the held slider's value at the press
  Ref<TextInput> focusedInput_;
  Ref<Dropdown> openDropdown_;
};

}  // namespace platform::ui
