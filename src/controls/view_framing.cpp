#include "controls/view_framing.hpp"

#include <algorithm>
#include <cmath>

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
  camera->verticalFov = VerticalFovFor(input->ScreenSize());
}

}  // namespace controls
