#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/component.hpp"

namespace platform::ui {

/// A choice among a few options: a press opens the list under the widget, a press on an entry
/// selects it and closes the list, a press anywhere else closes it.
class Dropdown : public Component {
 public:
  std::vector<std::string> options;
  bool interactable = true;
  float fontSize = 40.0f;   // reference pixels
  float itemHeight = 0.0f;  // reference pixels per entry of the open list; 0: the widget's height
  glm::vec4 textColor{0.1f, 0.1f, 0.1f, 1.0f};
  glm::vec4 listColor{0.96f, 0.94f, 0.90f, 1.0f};
  std::vector<std::function<void(int)>> onValueChanged;

  /// The selected option's index (0 when there are no options).
  [[nodiscard]] int Value() const { return value_; }
  /// Selects an option; an index outside the options logs a message and changes nothing.
  /// Tells onValueChanged when the selection changed.
  void SetValue(int index);
  /// The selected option's text, empty when there are no options.
  [[nodiscard]] std::string SelectedText() const;

  [[nodiscard]] bool Expanded() const { return expanded_; }
  void Show();
  void Hide() { expanded_ = false; }

 protected:
  void OnDisable() override { expanded_ = false; }

 private:
  int value_ = 0;
  bool expanded_ = false;
};

}  // namespace platform::ui
