#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/core/platform_core.hpp"
#include "platform/input/input.hpp"
#include "platform/input/scripted_touches.hpp"
#include "platform/render/mesh_data.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_system.hpp"

namespace ui_testing {

inline constexpr float kFrame = 1.0f / 60.0f;

/// A widget rect at a point anchor of its parent (pivot at the same fractions), reference pixels.
inline platform::Object& Widget(platform::Scene& scene, const std::string& name, platform::Object* parent,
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

/// A headless engine with scripted fingers and the UI, on a portrait 1080 × 1920 screen (one screen
/// pixel per reference pixel) unless a test changes the screen.
struct HeadlessUi {
  platform::Engine engine;
  platform::input::Input input;
  platform::input::ScriptedTouches touches{input};
  platform::render::AssetLibrary assets;
  platform::ui::UiSystem ui{input, assets, nullptr};

  HeadlessUi() {
    engine.AddSubsystem(touches);
    engine.AddSubsystem(ui);
    input.SetScreenSize({1080.0f, 1920.0f});
  }

  platform::Scene& Scene() { return engine.CurrentScene(); }
  platform::Object& Canvas(int sortOrder = 0) {
    platform::Object& object = Scene().CreateObject("Canvas");
    object.AddComponent<platform::ui::Canvas>().sortOrder = sortOrder;
    return object;
  }
  void Frame() { engine.RunFrame(kFrame); }
  /// A tap: down in one frame, up in the next.
  void Tap(glm::vec2 point) {
    touches.Press(0, point);
    Frame();
    touches.Release(0);
    Frame();
  }
};

}  // namespace ui_testing
