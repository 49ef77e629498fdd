#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/render/directional_light.hpp"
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

/// The graphics quality levels ("Low", "Medium", "High", "Ultra") and the current one ("High" at
/// first). Registered as an engine service; the settings screen lists the levels and sets the
/// current one, which the renderer uses from its next frame.
class GraphicsQuality {
 public:
  GraphicsQuality();
  [[nodiscard]] const std::vector<QualityLevel>& Levels() const { return levels_; }
  [[nodiscard]] int CurrentLevel() const { return current_; }
  [[nodiscard]] const QualityLevel& Current() const { return levels_.at(static_cast<size_t>(current_)); }
  /// Sets the level by index; an index out of range logs a message and keeps the current level.
  void SetLevel(int index);
  /// The index of the level called `name`, or -1.
  [[nodiscard]] int FindLevel(const std::string& name) const;

 private:
  std::vector<QualityLevel> levels_;
  int current_ = 0;
};

/// Per-frame figures of the renderer, for benchmarks and the frame report.
struct RenderStats {
  int drawCalls = 0;  // the shadow pass's and the picture's
  int triangles = 0;  // drawn in both passes
  /// CPU time the calling thread spent issuing the frame's GL calls (its own clock: time spent
  /// waiting for the driver does not count).
  double submitMilliseconds = 0.0;
  /// Wall-clock time spent in Render, waits for the driver included.
  double wallMilliseconds = 0.0;
};

/// The light a scene without a DirectionalLight gets travels along this: from above, a little from
/// the player's side of the table (−z) and from the left.
inline constexpr glm::vec3 kDefaultLightForward{0.25f, -1.0f, 0.4f};

/// Draws the current scene each frame from its main camera into the window: mesh renderers with the
/// directional light and its shadows, line renderers, then whatever later render subsystems (the UI)
/// draw on top. Meshes and textures come from the asset library by name and are uploaded on first use.
/// docs/rendering.md gives the material conventions. Needs the window's GL context to be current.
class RenderSystem : public Subsystem {
 public:
  RenderSystem(Window& window, const AssetLibrary& assets, const GraphicsQuality& quality);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  void Render(Engine& engine) override;
  [[nodiscard]] const RenderStats& LastFrame() const;
  /// Blocks until GL has finished drawing everything issued so far: for benchmarks that time
  /// whole frames rather than their submission.
  void WaitForGpu() const;
  /// The light of a scene that has no DirectionalLight (it travels along kDefaultLightForward).
  [[nodiscard]] DirectionalLightSettings& DefaultLight();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::render
