#include "platform/input/input.hpp"

namespace platform::input {

bool Input::IsOverUi(glm::vec2 position) const {
  return uiHitTest_ && uiHitTest_(position);
}

bool Input::IsPointerOverUi(int fingerId) const {
  for (const Touch& touch : touches_) {
    if (touch.fingerId == fingerId)
      return IsOverUi(touch.position);
  }
  return false;
}

}  // namespace platform::input
