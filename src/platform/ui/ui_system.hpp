#pragma once

#include <memory>

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/render/mesh_data.hpp"
#include "platform/render/window.hpp"

namespace platform::ui {

/// The UI toolkit's engine side: lays out the canvases of the current scene, feeds the frame's
/// touches to the widgets (buttons, sliders, dropdowns, text inputs), tells `Input` which points
/// are over a widget, and draws the widgets with Dear ImGui over the rendered scene. Without a
/// window it still lays out and takes touches, so headless runs and tests work the UI the same way.
class UiSystem : public Subsystem {
 public:
  /// `window` may be null (headless): nothing is drawn.
  UiSystem(input::Input& input, const render::AssetLibrary& assets, render::Window* window);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  void Ui(Engine& engine) override;
  /// Draws the UI built in this frame's Ui stage (after the scene's own render subsystem).
  void Render(Engine& engine) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
