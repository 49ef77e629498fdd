#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"

namespace platform::ui {

/// A one-line text field. A press on it gives it the focus; text typed while it has the focus is
/// appended (up to `characterLimit` characters); Backspace takes the last character off; Enter, a
/// press elsewhere or hiding it ends the edit and tells onEndEdit.
class TextInput : public Component {
 public:
  std::string text;         // UTF-8
  std::string placeholder;  // shown, greyed, while the text is empty
  int characterLimit = 0;   // characters (not bytes); 0: no limit
  bool interactable = true;
  float fontSize = 40.0f;  // reference pixels
  glm::vec4 textColor{0.1f, 0.1f, 0.1f, 1.0f};
  glm::vec4 placeholderColor{0.5f, 0.5f, 0.5f, 1.0f};
  std::vector<std::function<void(const std::string&)>> onValueChanged;
  std::vector<std::function<void(const std::string&)>> onEndEdit;

  [[nodiscard]] bool Focused() const { return focused_; }
  /// Takes the focus (nothing when not interactable or inactive).
  void Focus();
  /// Gives up the focus and tells onEndEdit with the text (nothing when not focused).
  void EndEdit();
  /// Appends typed text while focused, cut at the character limit; tells onValueChanged when it changed.
  void Type(std::string_view utf8);
  /// Removes the last character while focused.
  void Backspace();

  /// The number of characters (UTF-8 code points) in a string.
  [[nodiscard]] static int CharacterCount(std::string_view utf8);

 protected:
  void OnDisable() override { EndEdit(); }

 private:
  void NotifyChanged();

  bool focused_ = false;
};

}  // namespace platform::ui
