#include "audio/menu_script.hpp"

#include "platform/core/engine.hpp"

namespace audio {

void MenuScript::invokeQuit() {
  if (auto* source = click.Get())
    source->Play();
  Invoke([this] { Quit(); }, kQuitDelay);
}

void MenuScript::Quit() {
  GetEngine().Quit();
}

}  // namespace audio
