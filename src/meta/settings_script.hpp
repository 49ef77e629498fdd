#pragma once

#include <string>

#include "platform/audio/audio_source.hpp"
#include "platform/core/component.hpp"
#include "platform/core/registry.hpp"
#include "platform/physics/physics_types.hpp"
#include "platform/ui/dropdown.hpp"
#include "platform/ui/slider.hpp"

namespace meta {

/// The settings screen: fills its controls from the store each time it opens, and stores each change
/// at once, applying it where it acts at once (the graphics quality, the music's volume, the sound
/// effects' level, the board's friction). There is no confirm or cancel step.
class SettingsScript : public platform::Component {
 public:
  /// Entry i is the renderer's quality level i.
  platform::Ref<platform::ui::Dropdown> qualityDropdown;
  platform::Ref<platform::ui::Slider> mvolSlider;         // music volume, 0 to 1
  platform::Ref<platform::ui::Slider> svolSlider;         // sound effects' volume, 0 to 1
  platform::Ref<platform::ui::Slider> smoothnessSlider;   // the board's friction
  platform::Ref<platform::ui::Slider> sensitivitySlider;  // touch sensitivity
  /// The music's source; empty: the scene's first source in the mixer group "Music", found on opening.
  platform::Ref<platform::audio::AudioSource> musicSource;
  /// The material of the board's playing surface.
  platform::physics::MaterialId boardPhysics;
  /// The privacy-policy page (from the game's assets); empty: the button says there is none.
  std::string privacyPolicyAddress;

  /// Sets the renderer's quality level (not stored).
  void ChangeGraphicsQuality(int quality);
  /// Stores "MusicVolume" and sets the music source's volume to it.
  void SetMusicVolume(float vol);
  /// Stores "SoundVolume" and sets "ClickSound" by record::SoundSliderDecibels (left alone for a
  /// negative or NaN value).
  void SetSoundVolume(float vol);
  /// Stores "TouchSensitivity".
  void SetTouchSensitivity(float sensitivity);
  /// Stores "BoardSmoothness" and sets the board material's dynamic friction to it.
  void SetBoardSmoothness(float smoothness);
  /// Opens the privacy-policy page in the browser (through the address opener, never a shell).
  void OpenPrivacyPolicy();

 protected:
  /// Fills the controls: the dropdown from the current quality level, the sliders from the store.
  void OnEnable() override;

 private:
  platform::audio::AudioSource* MusicSource();
  /// True while OnEnable fills the controls: their change calls store nothing then.
  bool filling_ = false;
};

}  // namespace meta
