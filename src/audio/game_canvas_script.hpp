#pragma once

#include "match/striker_controller.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"
#include "platform/ui/image.hpp"

namespace audio {

/// The match screen's controls: the force slider's release, play again, pause and resume, the way
/// back to the menu with its loading screen, quitting and rating the game. It holds no match state;
/// it calls the shared controls' entries (StrikeFromSlider, PlayAgainFromPanel) of every controller
/// on the striker, and only the running one acts. It is the match screen's way back to the menu
/// for the tutorial too.
class GameCanvasScript : public match::MenuReturn {
 public:
  /// Full width of the loading bar when the load is complete (reference pixels).
  static constexpr float kLoadingBarWidth = 1357.797f;

  /// The loading screen layer, hidden during play: a full-screen panel with an opacity group, and
  /// the loading bar.
  platform::Ref<platform::Object> canvas;
  /// The loading bar; its width (UiRect size x) shows the load's progress.
  platform::Ref<platform::ui::Image> loadingBar;
  /// The object that carries the music's audio source (the one `MusicScript` plays).
  platform::Ref<platform::Object> music;

  /// How much of the music's volume each frame of the way back to the menu keeps.
  static constexpr float kMusicFadeKeeps = 0.9f;

  /// A force slider was let go (its value is read by the controller itself): the match's
  /// controllers' stroke, then the tutorial's.
  void OnSliderPointerUp(float val);
  /// The game-over panel's play-again control.
  void OnClickPlayAgain();
  /// Pause: game time stops (physics, timed waits, the controllers' per-frame steps).
  void OnClickPause();
  /// Resume: game time runs at normal speed again.
  void OnClickResume();
  /// Back to the menu: fades the music, resumes time, shows the loading screen and, a second later,
  /// loads the scene again from the start, which discards the match. It cannot be cancelled.
  void OnClickMenu() override;
  /// Quits the application.
  void Quit();
  /// Opens the game's page in the phone's store.
  void OnCLickRate();

 private:
  platform::Routine LoadMenu();
  /// Takes the music's volume a tenth of the way toward 0 at the end of every frame, until the scene
  /// is replaced.
  platform::Routine FadeMusic();
};

}  // namespace audio
