#include "controls/view_framing.hpp"

#include <algorithm>
#include <cmath>

#include "match/turn_camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"

namespace controls {

float ViewFraming::VerticalFovFor(glm::vec2 screenSize) {
  if (!(screenSize.x > 0.0f && screenSize.y > 0.0f))
    return kVerticalFov;
  const float aspect = screenSize.x / screenSize.y;
  const float forWidth =
      2.0f * glm::degrees(std::atan(std::tan(glm::radians(kLeastHorizontalFov) * 0.5f) / aspect));
  return std::max(kVerticalFov, forWidth);
}

void ViewFraming::Update() {
  auto* camera = GetObject().GetComponent<platform::render::Camera>();
  auto* input = GetEngine().FindService<platform::input::Input>();
  if (camera == nullptr || input == nullptr)
    return;
  const float framed = VerticalFovFor(input->ScreenSize());
  const auto* menu = GetObject().GetComponent<match::TurnCamera>();
  if (menu == nullptr || !menu->Enabled()) {
    camera->verticalFov = framed;  // at the table
  } else if (!menu->Gliding()) {
    camera->verticalFov = kVerticalFov;  // the menu's view of the turning table keeps its lens
  } else {
    // On the way down to the table the lens widens as the camera turns, by the glide's share.
    const float share = std::clamp(3.0f * GetEngine().GetTime().deltaTime, 0.0f, 1.0f);
    camera->verticalFov += (framed - camera->verticalFov) * share;
  }
}

}  // namespace controls
