#include "audio/game_canvas_script.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

#include "controls/tutorial_script2.hpp"
#include "match/game_manager.hpp"
#include "match/striker_refs.hpp"
#include "match/tags.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/services/address_opener.hpp"
#include "platform/ui/opacity_group.hpp"
#include "platform/ui/ui_rect.hpp"
#include "record/leader_board_script.hpp"

namespace audio {

namespace {

/// Calls `operation` on every match controller on or above the object tagged "Striker": the
/// striker's object first, then up its parents, each in the order the controllers sit on it.
template <class Operation>
void OnEveryController(platform::Scene& scene, Operation operation) {
  platform::Object* striker = scene.FindWithTag(match::tags::kStriker);
  for (platform::Object* holder = striker; holder != nullptr; holder = holder->Parent()) {
    for (match::GameManager* controller : holder->GetComponents<match::GameManager>())
      operation(*controller);
  }
}

/// The loading bar's rect, or nullptr when the screen has none.
platform::ui::UiRect* BarRect(const platform::Ref<platform::ui::Image>& bar) {
  platform::ui::Image* image = bar.Get();
  return image != nullptr ? image->GetObject().GetComponent<platform::ui::UiRect>() : nullptr;
}

}  // namespace

void GameCanvasScript::OnSliderPointerUp(float) {
  OnEveryController(GetScene(), [](match::GameManager& controller) { controller.StrikeFromSlider(); });
  if (platform::Object* striker = GetScene().FindWithTag(match::tags::kStriker)) {
    if (auto* tutorial = striker->GetComponentInParent<controls::TutorialScript2>())
      tutorial->PlayerStrike();
  }
}

void GameCanvasScript::OnClickPlayAgain() {
  // The panel goes away as the pucks are racked again.
  if (platform::Object* refsObject = GetScene().FindWithTag(match::tags::kDummyStrikerRefs)) {
    if (auto* refs = refsObject->GetComponent<match::StrikerRefs>()) {
      if (platform::Object* panel = refs->gameOverPanel.Get())
        panel->SetActive(false);
    }
  }
  OnEveryController(GetScene(), [](match::GameManager& controller) { controller.PlayAgainFromPanel(); });
}

void GameCanvasScript::OnClickPause() {
  GetEngine().SetTimeScale(0.0f);
}

void GameCanvasScript::OnClickResume() {
  GetEngine().SetTimeScale(1.0f);
}

void GameCanvasScript::OnClickMenu() {
  record::LeaderBoardScript::SubmitString(GetEngine(), "MENU CLICKED");
  StartRoutine(FadeMusic());
  // A paused game is resumed so that the loading screen's routine runs.
  GetEngine().SetTimeScale(1.0f);
  if (platform::ui::UiRect* bar = BarRect(loadingBar))
    bar->size.x = 0.0f;
  // The loading screen's panel, opaque and filling its anchors.
  if (platform::Object* screen = canvas.Get()) {
    if (auto* group = screen->GetComponentInChildren<platform::ui::OpacityGroup>(true)) {
      group->alpha = 1.0f;
      if (auto* rect = group->GetObject().GetComponent<platform::ui::UiRect>()) {
        rect->position = {0.0f, 0.0f};
        rect->size = {0.0f, 0.0f};
      }
    }
  }
  StartRoutine(LoadMenu());
}

platform::Routine GameCanvasScript::LoadMenu() {
  if (platform::Object* screen = canvas.Get())
    screen->SetActive(true);
  co_await platform::Seconds(1.0f);
  platform::Engine& engine = GetEngine();
  const std::shared_ptr<const platform::SceneLoad> load = engine.LoadSceneAsync(engine.ActiveSceneIndex());
  if (!load)
    co_return;
  // The load replaces this scene (and so ends this routine) in the frame it reports done.
  while (!load->done) {
    co_await platform::EndOfFrame();
    if (platform::ui::UiRect* bar = BarRect(loadingBar)) {
      bar->size.x = std::clamp(load->progress, 0.0f, 1.0f) * kLoadingBarWidth;
    }
  }
}

platform::Routine GameCanvasScript::FadeMusic() {
  for (;;) {
    co_await platform::EndOfFrame();
    if (platform::Object* holder = music.Get()) {
      if (auto* source = holder->GetComponent<platform::audio::AudioSource>())
        source->volume *= kMusicFadeKeeps;
    }
  }
}

void GameCanvasScript::Quit() {
  GetEngine().Quit();
}

void GameCanvasScript::OnCLickRate() {
  const std::string address = "market://details?id=" + GetEngine().Platform().packageId;
  auto* opener = GetEngine().FindService<platform::AddressOpener>();
  if (opener == nullptr) {
    spdlog::warn("rating: no address opener service; the store page is {}", address);
    return;
  }
  opener->Open(address);  // it says itself when it could not
}

}  // namespace audio
