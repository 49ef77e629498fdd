#include "audio/menu_script.hpp"

#include <spdlog/spdlog.h>

#include "match/turn_camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/prefs.hpp"
#include "record/pref_keys.hpp"

namespace audio {

void MenuScript::invokeQuit() {
  if (auto* source = click.Get())
    source->Play();
  Invoke([this] { Quit(); }, kQuitDelay);
}

void MenuScript::Quit() {
  GetEngine().Quit();
}

void MenuScript::LoadNextScene() {
  LoadSceneAfter(1);
}

void MenuScript::LoadNextScene2() {
  LoadSceneAfter(2);
}

void MenuScript::LoadIconScene() {
  LoadSceneAfter(2);
}

void MenuScript::LoadSceneAfter(int step) {
  platform::Engine& engine = GetEngine();
  const int index = engine.ActiveSceneIndex() + step;
  if (index < 0 || index >= engine.SceneCount()) {
    spdlog::warn("menu: the build has no scene {} (it has {}); staying on the menu", index,
                 engine.SceneCount());
    return;
  }
  engine.LoadScene(index);
}

void MenuScript::OnClickTutorial() {
  if (auto* prefs = GetEngine().FindService<platform::Prefs>())
    record::SetPref(*prefs, record::kTutorial, 0);
  for (auto* menuSide : GetScene().FindComponents<match::TurnCamera>())
    menuSide->OnClickTutorial();
  GetObject().SetActive(false);
}

}  // namespace audio
