#pragma once

#include <memory>
#include <string>

#include "app/common/game_services.hpp"
#include "app/common/headless_runner.hpp"
#include "platform/input/scripted_touches.hpp"
#include "platform/input/sdl_input.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/window.hpp"
#include "platform/ui/ui_system.hpp"

namespace app {

/// Where the touches of a windowed game come from.
enum class TouchSource {
  kWindow,  // the window's touch screen and mouse
  kScript,  // a ScriptedTouches backend (screenshots, demos, tests)
};

struct GameWindowDef {
  platform::render::WindowDef window;
  TouchSource touches = TouchSource::kWindow;
};

/// Sets the graphics quality level by name (any case); false with a message on stderr listing the
/// levels when there is none of that name.
[[nodiscard]] bool SelectQuality(platform::render::GraphicsQuality& quality, const std::string& name);

/// The game's window with the subsystems that use it, attached to the engine in the order the
/// frame needs them: touches first, then the renderer, then the UI drawn over the scene. Detaches
/// them again when destroyed (before the window closes).
class GameWindow {
 public:
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  /// Opens the window and attaches everything; null with a message in `error` when there is no
  /// window to be had (no display, no OpenGL 3.3).
  [[nodiscard]] static std::unique_ptr<GameWindow> Open(GameServices& services, const GameWindowDef& def,
                                                        std::string& error);

  /// An off-screen window of `size` pixels with scripted touches: screenshots, tests, benchmarks.
  [[nodiscard]] static std::unique_ptr<GameWindow> OpenOffscreen(GameServices& services, glm::ivec2 size,
                                                                 std::string& error);

  [[nodiscard]] platform::Engine& Engine() { return *services_.engine; }
  /// Whether frames are drawn: off, the game runs at full speed to a later screen. The UI still lays
  /// out and takes touches, undrawn.
  void SetDrawing(bool drawing);
  /// The scripted fingers, when the touches come from a script (null otherwise).
  [[nodiscard]] platform::input::ScriptedTouches* Script() { return script_.get(); }

  /// Runs frames at the wall clock's pace, showing each, until the engine is asked to quit (the
  /// window closed), SIGINT/SIGTERM, or the limits. Returns the number of frames.
  uint64_t RunRealTime(const RunLimits& limits);
  /// Runs one frame of `seconds` and shows it.
  void Frame(float seconds);
  /// Runs one frame of `seconds`, drawn, and returns what it drew (the frame is then shown), or
  /// writes it as a PNG (false with a message when the file cannot be written).
  [[nodiscard]] platform::render::ImageRgba FrameToImage(float seconds);
  [[nodiscard]] bool FrameToPng(float seconds, const std::string& path, std::string& error);

 private:
  explicit GameWindow(GameServices& services) : services_(services) {}

  GameServices& services_;
  std::unique_ptr<platform::render::Window> window_;
  std::unique_ptr<platform::input::SdlInput> sdlInput_;
  std::unique_ptr<platform::input::ScriptedTouches> script_;
  std::unique_ptr<platform::render::RenderSystem> renderer_;
  std::unique_ptr<platform::ui::UiSystem> ui_;
  /// The UI without its drawing, in the UI's place while frames are not drawn.
  std::unique_ptr<platform::ui::UiSystem> undrawnUi_;
  bool drawing_ = true;
};

}  // namespace app
