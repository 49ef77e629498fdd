// The SDL window and its OpenGL context. Off-screen, SDL's "offscreen" video driver gives an EGL
// context with no display at all; failing that, a hidden window on whatever display there is.

#include "platform/render/window.hpp"

#include <SDL.h>
#include <epoxy/gl.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <cstring>

namespace platform::render {

namespace {

class SdlWindow final : public Window {
 public:
  SdlWindow(SDL_Window* window, SDL_GLContext context, bool offscreen)
      : window_(window), context_(context), offscreen_(offscreen) {}
  ~SdlWindow() override {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  [[nodiscard]] glm::ivec2 DrawableSize() const override {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
  }
  void Present() override { SDL_GL_SwapWindow(window_); }
  [[nodiscard]] ImageRgba ReadPixels() const override {
    const glm::ivec2 size = DrawableSize();
    ImageRgba image;
    if (size.x <= 0 || size.y <= 0)
      return image;
    image.width = size.x;
    image.height = size.y;
    image.pixels.resize(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4u);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // GL's rows start at the bottom; pictures here start at the top.
    const size_t row = static_cast<size_t>(size.x) * 4u;
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < size.y / 2; ++y) {
      uint8_t* a = image.pixels.data() + static_cast<size_t>(y) * row;
      uint8_t* b = image.pixels.data() + static_cast<size_t>(size.y - 1 - y) * row;
      std::memcpy(swap.data(), a, row);
      std::memcpy(a, b, row);
      std::memcpy(b, swap.data(), row);
    }
    return image;
  }
  [[nodiscard]] bool Offscreen() const override { return offscreen_; }
  [[nodiscard]] void* NativeWindow() const override { return window_; }
  [[nodiscard]] void* NativeGlContext() const override { return context_; }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
  bool offscreen_;
};

}  // namespace

WindowResult Window::Open(const WindowDef& def) {
  WindowResult result;
  // With no display to show an off-screen window on, SDL's own off-screen driver (EGL) does the job.
  if (def.offscreen && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
      std::getenv("SDL_VIDEODRIVER") == nullptr) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    result.error = std::string("cannot start SDL's video: ") + SDL_GetError();
    return result;
  }
  if (const char* driver = SDL_GetCurrentVideoDriver()) {
    result.videoDriver = driver;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (def.offscreen) {
    flags |= SDL_WINDOW_HIDDEN;
  } else if (def.resizable) {
    flags |= SDL_WINDOW_RESIZABLE;
  }
  SDL_Window* window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        def.width, def.height, flags);
  if (window == nullptr) {
    result.error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    result.error = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
  }
  SDL_GL_MakeCurrent(window, context);
  // Off-screen frames are read, not shown: no waiting for a display's refresh.
  SDL_GL_SetSwapInterval(def.offscreen ? 0 : 1);
  spdlog::info(
      "window: {} × {} ({}), OpenGL {} on {}", def.width, def.height,
      def.offscreen ? std::string("off-screen, ") + SDL_GetCurrentVideoDriver() : SDL_GetCurrentVideoDriver(),
      reinterpret_cast<const char*>(glGetString(GL_VERSION)),
      reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  result.window = std::make_unique<SdlWindow>(window, context, def.offscreen);
  return result;
}

}  // namespace platform::render
