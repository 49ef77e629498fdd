#pragma once

#include "platform/audio/audio_source.hpp"
#include "platform/core/component.hpp"
#include "platform/core/registry.hpp"

namespace audio {

/// The menu's buttons that leave the game: quitting clicks first and quits a second later, so the
/// click is heard.
class MenuScript : public platform::Component {
 public:
  /// Seconds between the quit button's click and the end of the game.
  static constexpr float kQuitDelay = 1.0f;

  /// The audio source of the click sound.
  platform::Ref<platform::audio::AudioSource> click;

  /// The quit button: plays `click`, then calls Quit kQuitDelay seconds later.
  void invokeQuit();
  /// Quits the game.
  void Quit();
};

}  // namespace audio
