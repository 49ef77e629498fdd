#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/mesh_data.hpp"

namespace platform::render {

/// How to open the game's window.
struct WindowDef {
  std::string title = "Carrom";
  int width = 720;  // pixels
  int height = 1280;
  bool resizable = true;
  /// Draw without showing anything: an off-screen GL context (SDL's offscreen video driver through
  /// EGL when there is no display), for screenshots and tests.
  bool offscreen = false;
};

/// The result of opening a window: the window, or a message saying why not.
struct WindowResult;

/// The SDL window with its OpenGL 3.3 core context, current on the calling (main) thread. Closing
/// the window (destroying this) ends SDL's video.
class Window {
 public:
  [[nodiscard]] static WindowResult Open(const WindowDef& def);
  virtual ~Window() = default;

  /// The size of the drawable area in pixels (may differ from the window size on high-DPI screens).
  [[nodiscard]] virtual glm::ivec2 DrawableSize() const = 0;
  /// Shows what was drawn this frame.
  virtual void Present() = 0;
  /// Reads the back buffer as it stands (before Present), rows from the top.
  [[nodiscard]] virtual ImageRgba ReadPixels() const = 0;
  [[nodiscard]] virtual bool Offscreen() const = 0;
  /// The SDL_Window* and SDL_GLContext, for the input and UI back ends only.
  [[nodiscard]] virtual void* NativeWindow() const = 0;
  [[nodiscard]] virtual void* NativeGlContext() const = 0;
};

struct WindowResult {
  std::unique_ptr<Window> window;
  std::string error;  // why there is no window
  /// The video driver SDL started ("x11", "wayland", "offscreen", ...), when it started one.
  std::string videoDriver;
};

/// Whether a PNG file can be written at `path`: it is not a folder, and its folder exists and is
/// writable (or it is a device or pipe that can be opened for writing). Cheap: tools call it before
/// the long work of drawing what they will save. False with a message naming the path otherwise.
[[nodiscard]] bool CheckPngPath(const std::string& path, std::string* error = nullptr);

/// Writes a picture as a PNG file; false (and a message naming the path in `error`) when the file
/// cannot be written. The file appears whole or not at all: it is written beside the target, every
/// write and the close checked, and renamed into place, so a full disk leaves whatever was at the
/// path before. A device or a pipe (e.g. /dev/stdout) is written in place.
[[nodiscard]] bool WritePng(const ImageRgba& image, const std::string& path, std::string* error = nullptr);

}  // namespace platform::render
