#include "platform/ui/ui_system.hpp"

#include <SDL.h>

#include "platform/ui/ui_interaction.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_painter.hpp"

namespace platform::ui {

struct UiSystem::Impl {
  Impl(input::Input& in, const render::AssetLibrary& library, render::Window* win)
      : input(in), assets(library), window(win) {}

  /// The screen the layout fills: the window's drawable area, or the touches' screen headless.
  [[nodiscard]] glm::vec2 ScreenSize() const {
    if (window != nullptr)
      return glm::vec2(window->DrawableSize());
    return input.ScreenSize();
  }

  /// Keeps the platform's text entry (an on-screen keyboard, an input method) on while a text
  /// input has the focus.
  void SyncTextEntry() {
    if (window == nullptr)
      return;
    const bool wanted = interaction.HasFocusedInput();
    if (wanted != textEntryOn) {
      if (wanted) {
        SDL_StartTextInput();
      } else {
        SDL_StopTextInput();
      }
      textEntryOn = wanted;
    }
  }

  input::Input& input;
  const render::AssetLibrary& assets;
  render::Window* window;
  UiInteraction interaction;
  std::unique_ptr<UiPainter> painter;
  bool textEntryOn = false;
};

UiSystem::UiSystem(input::Input& input, const render::AssetLibrary& assets, render::Window* window)
    : impl_(std::make_unique<Impl>(input, assets, window)) {
  if (window != nullptr)
    impl_->painter = std::make_unique<UiPainter>(assets);
  input.SetUiHitTest([impl = impl_.get()](glm::vec2 point) { return impl->interaction.IsOverUi(point); });
}

UiSystem::~UiSystem() {
  impl_->input.SetUiHitTest(nullptr);
}

void UiSystem::Input(Engine& engine) {
  impl_->interaction.SetLayout(UiLayout::Build(engine.CurrentScene(), impl_->ScreenSize()));
  impl_->interaction.HandleTouches(impl_->input.Touches());
  impl_->SyncTextEntry();
}

void UiSystem::Ui(Engine& engine) {
  const auto layout = UiLayout::Build(engine.CurrentScene(), impl_->ScreenSize());
  impl_->interaction.SetLayout(layout);
  impl_->SyncTextEntry();
  if (impl_->painter) {
    impl_->painter->BuildFrame(layout, impl_->interaction, impl_->ScreenSize(),
                               engine.GetTime().unscaledDeltaTime);
  }
}

void UiSystem::Render(Engine& /*engine*/) {
  if (impl_->painter)
    impl_->painter->Draw();
}

void UiSystem::TypeText(std::string_view utf8) {
  impl_->interaction.TypeText(utf8);
}

void UiSystem::PressBackspace() {
  impl_->interaction.Backspace();
}

void UiSystem::PressEnter() {
  impl_->interaction.Submit();
  impl_->SyncTextEntry();
}

void UiSystem::HandleSdlEvent(const void* sdlEvent) {
  if (sdlEvent == nullptr)
    return;
  const auto& event = *static_cast<const SDL_Event*>(sdlEvent);
  if (event.type == SDL_TEXTINPUT) {
    TypeText(event.text.text);
  } else if (event.type == SDL_KEYDOWN) {
    const SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_BACKSPACE)
      PressBackspace();
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
      PressEnter();
  }
}

}  // namespace platform::ui
