#include "platform/ui/text_input.hpp"

namespace platform::ui {

namespace {

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

}  // namespace

int TextInput::CharacterCount(std::string_view utf8) {
  int count = 0;
  for (char c : utf8) {
    if (!IsContinuationByte(c))
      ++count;
  }
  return count;
}

void TextInput::Focus() {
  if (!interactable || !IsActiveAndEnabled())
    return;
  focused_ = true;
}

void TextInput::EndEdit() {
  if (!focused_)
    return;
  focused_ = false;
  const auto handlers = onEndEdit;  // a handler may change the list
  for (const auto& handler : handlers)
    handler(text);
}

void TextInput::Type(std::string_view utf8) {
  if (!focused_ || utf8.empty())
    return;
  int room = characterLimit > 0 ? characterLimit - CharacterCount(text) : CharacterCount(utf8);
  if (room <= 0)
    return;
  // Take whole characters only: a character's bytes never split at the limit.
  size_t end = 0;
  while (end < utf8.size()) {
    if (!IsContinuationByte(utf8[end])) {
      if (room == 0)
        break;
      --room;
    }
    ++end;
  }
  text.append(utf8.substr(0, end));
  NotifyChanged();
}

void TextInput::Backspace() {
  if (!focused_ || text.empty())
    return;
  size_t end = text.size() - 1;
  while (end > 0 && IsContinuationByte(text[end]))
    --end;
  text.erase(end);
  NotifyChanged();
}

void TextInput::NotifyChanged() {
  const auto handlers = onValueChanged;
  for (const auto& handler : handlers)
    handler(text);
}

}  // namespace platform::ui
