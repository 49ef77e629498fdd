#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/render/mesh_data.hpp"
#include "platform/render/window.hpp"

namespace platform::render {

/// One named graphics quality level: what it costs the renderer.
struct QualityLevel {
  std::string name;
  int shadowMapSize = 2048;  // texels a side; 0: no shadows
  int shadowFilterTaps = 9;  // soft-shadow samples per pixel
  int msaaSamples = 4;       // 0: no anti-aliasing
};

/// The graphics quality levels (at least three) and the current one. Registered as an engine service;
/// the settings screen lists the levels and sets the current one, which takes effect at once.
class GraphicsQuality {
 public:
  GraphicsQuality();
  [[nodiscard]] const std::vector<QualityLevel>& Levels() const { return levels_; }
  [[nodiscard]] int CurrentLevel() const { return current_; }
  [[nodiscard]] const QualityLevel& Current() const { return levels_.at(static_cast<size_t>(current_)); }
  /// Sets the level by index; an index out of range logs a message and keeps the current level.
  void SetLevel(int index);

 private:
  std::vector<QualityLevel> levels_;
  int current_ = 0;
};

/// Per-frame figures of the renderer, for benchmarks and the frame report.
struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  double submitMilliseconds = 0.0;  // CPU time spent issuing the frame's GL calls
};

/// Draws the current scene each frame from its main camera into the window: mesh renderers with the
/// directional light and its shadows, line renderers, then whatever later render subsystems (the UI)
/// draw on top. Meshes and textures come from the asset library by name and are uploaded on first use.
class RenderSystem : public Subsystem {
 public:
  RenderSystem(Window& window, const AssetLibrary& assets, const GraphicsQuality& quality);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  void Render(Engine& engine) override;
  [[nodiscard]] const RenderStats& LastFrame() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::render
