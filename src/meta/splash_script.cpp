#include "meta/splash_script.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

#include "platform/core/engine.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/ui/ui_rect.hpp"
#include "record/pref_keys.hpp"

namespace meta {

void SplashScript::Start() {
  if (auto* prefs = GetEngine().FindService<platform::Prefs>())
    record::AddToCounter(*prefs, record::kTimesOpened, 1);
  StartRoutine(LoadGame());
}

platform::Routine SplashScript::LoadGame() {
  co_await platform::Seconds(kSplashSeconds);
  platform::Engine& engine = GetEngine();
  if (auto* prefs = engine.FindService<platform::Prefs>();
      prefs != nullptr && record::GetPref(*prefs, record::kTimesOpened) == 1) {
    // The first launch: the first board, striker and puck set of the catalogue. A choice already
    // stored before the first launch came to this (`carrom --board N` stores one as the game
    // starts) is the player's and stays.
    for (const record::IntPrefKey& choice :
         {record::kMyCarromBoard, record::kMyStriker, record::kMyPuckSet}) {
      if (!prefs->HasKey(choice.name))
        record::SetPref(*prefs, choice, 0);
    }
  }
  const int next = engine.ActiveSceneIndex() + 1;
  const std::shared_ptr<const platform::SceneLoad> load = engine.LoadSceneAsync(next);
  if (!load) {
    spdlog::error("splash: the build has no scene {} to load after the splash; staying here", next);
    co_return;
  }
  // The load replaces this scene (and so ends this routine) in the frame it reports done.
  while (!load->done) {
    co_await platform::EndOfFrame();
    if (auto* bar = loadingBar.Get()) {
      if (auto* rect = bar->GetObject().GetComponent<platform::ui::UiRect>())
        rect->size.x = std::clamp(load->progress, 0.0f, 1.0f) * kLoadingBarWidth;
    }
  }
}

}  // namespace meta
