#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/render/mesh_data.hpp"
#include "platform/ui/ui_interaction.hpp"
#include "platform/ui/ui_layout.hpp"

namespace platform::ui {

/// Draws a layout with Dear ImGui over what is already in the frame buffer: images as (rounded)
/// filled rectangles or textured quads, labels in DejaVu Sans at the scaled size, and a default look
/// for buttons, sliders, dropdowns and text inputs that bring no picture of their own. Needs the
/// window's OpenGL context current from construction to destruction.
class UiPainter {
 public:
  explicit UiPainter(const render::AssetLibrary& assets);
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  /// Builds this frame's draw lists (screen size in pixels; seconds since the last frame).
  void BuildFrame(const std::vector<UiCanvasLayout>& layout, const UiInteraction& interaction,
                  glm::vec2 screenSize, float seconds);
  /// Draws what the last BuildFrame built (once).
  void Draw();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
