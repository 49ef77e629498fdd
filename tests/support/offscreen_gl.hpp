#pragma once

// Opening GL contexts in tests. SDL unloads the GL library when its video ends; Mesa's EGL keeps a
// few small allocations for the life of the process that only its own globals point to, so once it
// is unloaded the sanitizer build's leak checker reports them against every test that draws. Holding
// the library loaded for the whole process keeps them reachable; everything the renderer allocates
// is still checked.

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "platform/render/window.hpp"

namespace platform::render::testing_support {

/// Loads Mesa's EGL and its software driver, never to be unloaded (once per process; on a machine
/// without them nothing happens).
inline void KeepGlLibraryLoaded() {
  static const bool loaded = [] {
    void* egl = dlopen("libEGL_mesa.so.0", RTLD_LAZY | RTLD_NODELETE);
    char folder[4096] = {};
    if (egl == nullptr || dlinfo(egl, RTLD_DI_ORIGIN, folder) != 0)
      return false;
    return dlopen((std::string(folder) + "/dri/swrast_dri.so").c_str(), RTLD_LAZY | RTLD_NODELETE) != nullptr;
  }();
  (void)loaded;
}

/// An off-screen window of `width` × `height` pixels through SDL's offscreen driver (EGL, no
/// display), or null when this machine cannot make a GL context.
inline std::unique_ptr<Window> OpenOffscreenWindow(int width, int height) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("DISPLAY");
  KeepGlLibraryLoaded();
  WindowDef def;
  def.width = width;
  def.height = height;
  def.offscreen = true;
  return std::move(Window::Open(def).window);
}

}  // namespace platform::render::testing_support
