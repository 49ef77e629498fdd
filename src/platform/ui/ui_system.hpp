#pragma once

#include <memory>
#include <string_view>

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/render/mesh_data.hpp"
#include "platform/render/window.hpp"

namespace platform::ui {

/// The UI toolkit's engine side: lays out the canvases of the current scene, feeds the frame's
/// touches to the widgets (buttons, sliders, dropdowns, text inputs), tells `Input` which points
/// are over a widget, and draws the widgets with Dear ImGui over the rendered scene. Without a
/// window it still lays out and takes touches, so headless runs and tests work the UI the same way.
///
/// Add it to the engine after the touches' backend (SdlInput or ScriptedTouches): its input stage
/// reads the touches that backend has just set, so widgets answer in the frame a finger lands and
/// the game's per-frame calls already know which touches are over the UI.
class UiSystem : public Subsystem {
 public:
  /// `window` may be null (headless): nothing is drawn.
  UiSystem(input::Input& input, const render::AssetLibrary& assets, render::Window* window);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  /// Lays out the scene and hands this frame's touches to the widgets.
  void Input(Engine& engine) override;
  /// Lays out again (the frame's calls may have shown, hidden or moved widgets) and builds the
  /// frame's drawing.
  void Ui(Engine& engine) override;
  /// Draws the UI built in this frame's Ui stage (after the scene's own render subsystem).
  void Render(Engine& engine) override;

  /// Keyboard text for the focused text input (UTF-8), e.g. from SDL's text events or a test.
  void TypeText(std::string_view utf8);
  void PressBackspace();
  /// Enter: the focused text input ends its edit.
  void PressEnter();
  /// An SDL event (const SDL_Event*) from SdlInput's listeners: text typed, Backspace and Enter.
  void HandleSdlEvent(const void* sdlEvent);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
