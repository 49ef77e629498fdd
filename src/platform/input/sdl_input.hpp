#pragma once

#include <memory>

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/render/window.hpp"

namespace platform::input {

/// The window's input: SDL's touch events (several fingers), the mouse as finger 0, and the wheel
/// or a Ctrl-drag of the mouse as a two-finger pinch about the pointer. Each frame's input stage
/// drains SDL's event queue into `Input`; closing the window asks the engine to quit. Events that
/// the UI needs (text typed, the keyboard) are handed to the listeners added with AddEventListener.
class SdlInput : public Subsystem {
 public:
  SdlInput(input::Input& input, render::Window& window);
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  /// Called with every SDL event (as a const SDL_Event*) before the touches are made from it.
  void AddEventListener(std::function<void(const void* sdlEvent)> listener);

  void Input(Engine& engine) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::input
