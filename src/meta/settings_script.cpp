/*
 * Connects the settings controls with the preferences store and the running systems. Opening the
 * screen copies current values into the controls; after that each change handler stores its value,
 * applies it to the live system, or does both. All the change handlers share filling_, which tells
 * a value set by OnEnable from one set by the player. Services and references are looked up at
 * each use and skipped when absent.
 */
#include "meta/settings_script.hpp"

#include <spdlog/spdlog.h>

#include "platform/audio/mixer.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/render/render_system.hpp"
#include "platform/services/address_opener.hpp"
#include "record/pref_keys.hpp"
#include "record/sound_levels.hpp"

namespace meta {

void SettingsScript::OnEnable() {
  platform::Engine& engine = GetEngine();
  // Setting a control's value can call its change handler, so the flag has to be up before the
  // first SetValue; otherwise merely opening the screen would write to the store.
  filling_ = true;
  if (auto* dropdown = qualityDropdown.Get()) {
    if (auto* quality = engine.FindService<platform::render::GraphicsQuality>()) {
      // The screen can open many times, so the old entries go first; without this the levels would
      // be listed again after themselves.
      dropdown->options.clear();
      for (const auto& level : quality->Levels())
        dropdown->options.push_back(level.name);
      // Set after the options are in place, since the value is an index into them.
      dropdown->SetValue(quality->CurrentLevel());
    }
  }
  if (auto* prefs = engine.FindService<platform::Prefs>()) {
    // Each row ties a slider to its key. A new stored slider needs a row here and a handler that
    // checks filling_.
    const std::pair<platform::Ref<platform::ui::Slider>*, record::FloatPrefKey> sliders[] = {
        {&mvolSlider, record::kMusicVolume},
        {&svolSlider, record::kSoundVolume},
        {&smoothnessSlider, record::kBoardSmoothness},
        {&sensitivitySlider, record::kTouchSensitivity}};
    for (const auto& [slider, key] : sliders) {
      if (auto* control = slider->Get())
        control->SetValue(record::GetPref(*prefs, key));
    }
  }
  filling_ = false;
}

void SettingsScript::ChangeGraphicsQuality(int quality) {
  if (filling_)
    return;
  if (auto* levels = GetEngine().FindService<platform::render::GraphicsQuality>())
    levels->SetLevel(quality);  // an unknown level is logged and changes nothing
}

void SettingsScript::SetMusicVolume(float vol) {
  if (filling_)
    return;
  if (auto* prefs = GetEngine().FindService<platform::Prefs>())
    record::SetPref(*prefs, record::kMusicVolume, vol);
  if (auto* source = MusicSource())
    source->volume = vol;  // the mixer passes it on to the playing voice this frame
}

void SettingsScript::SetSoundVolume(float vol) {
  if (filling_)
    return;
  if (auto* prefs = GetEngine().FindService<platform::Prefs>())
    record::SetPref(*prefs, record::kSoundVolume, vol);
  // The mixer takes decibels, not the slider's own scale. An empty result means there is no level
  // to set, and the mixer keeps its last one.
  const std::optional<float> decibels = record::SoundSliderDecibels(vol);
  auto* mixer = GetEngine().FindService<platform::audio::Mixer>();
  if (decibels && mixer != nullptr)
    mixer->SetFloat("ClickSound", *decibels);
}

void SettingsScript::SetTouchSensitivity(float sensitivity) {
  if (filling_)
    return;
  if (auto* prefs = GetEngine().FindService<platform::Prefs>())
    record::SetPref(*prefs, record::kTouchSensitivity, sensitivity);
}

void SettingsScript::SetBoardSmoothness(float smoothness) {
  if (filling_)
    return;
  if (auto* prefs = GetEngine().FindService<platform::Prefs>())
    record::SetPref(*prefs, record::kBoardSmoothness, smoothness);
  // TurnCamera reads the stored friction when it sets up a table, so a change made while one
  // stands must reach the material from here.
  if (auto* physics = GetEngine().FindService<platform::PhysicsSystem>())
    physics->World().SetFriction(boardPhysics, smoothness);
}

void SettingsScript::OpenPrivacyPolicy() {
  // Checked before the opener, so the message about a missing opener has an address to show.
  if (privacyPolicyAddress.empty()) {
    spdlog::warn("settings: no privacy-policy address is set (\"privacyPolicy\" in assets/links.json)");
    return;
  }
  auto* opener = GetEngine().FindService<platform::AddressOpener>();
  if (opener == nullptr) {
    spdlog::warn("settings: no address opener service; the privacy policy is at {}", privacyPolicyAddress);
    return;
  }
  opener->Open(privacyPolicyAddress);  // it says itself when it could not
}

// Uses the reference while it is live, otherwise searches the scene and remembers the first match,
// so that dragging the slider does not repeat the search. Null when no source is in the "Music"
// group.
platform::audio::AudioSource* SettingsScript::MusicSource() {
  if (auto* source = musicSource.Get())
    return source;
  for (auto* source : GetScene().FindComponents<platform::audio::AudioSource>()) {
    if (source->mixerGroup == "Music") {
      musicSource = source->SelfRef<platform::audio::AudioSource>();
      return source;
    }
  }
  return nullptr;
}

}  // namespace meta
