#pragma once

#include "platform/audio/audio_source.hpp"
#include "platform/core/component.hpp"
#include "platform/core/registry.hpp"

namespace audio {

/// The menu's buttons that leave the scene or the game: quitting clicks first and quits a second
/// later, so the click is heard. A load of a scene the build does not have is logged and changes
/// nothing: the game stays where it is.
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
  /// Loads the scene after this one in the build, replacing it.
  void LoadNextScene();
  /// Load the scene two after this one (this game's build has none: logged, and the game stays).
  void LoadNextScene2();
  void LoadIconScene();
  /// Shows the tutorial again: stores "Tutorial" = 0, has the menu side glide to the table for it and
  /// hides the menu (the object this component is on).
  void OnClickTutorial();

 private:
  void LoadSceneAfter(int step);
};

}  // namespace audio
