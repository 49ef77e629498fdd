#pragma once

#include "platform/core/component.hpp"
#include "platform/core/registry.hpp"
#include "platform/core/routine.hpp"
#include "platform/ui/image.hpp"

namespace meta {

/// The start-up screen's component: counts the launch, gives a first launch its equipment (the first
/// board, striker and puck set) after the splash's wait, and loads the scene after this one in the
/// build behind the loading bar.
class SplashScript : public platform::Component {
 public:
  /// Seconds the splash stands before the next scene starts loading (game time).
  static constexpr float kSplashSeconds = 4.0f;
  /// Width of the loading bar when the load is complete (the layout's reference pixels).
  static constexpr float kLoadingBarWidth = 1357.0f;

  /// The loading bar; its width (UiRect size x, anchors kept) follows the load's progress.
  platform::Ref<platform::ui::Image> loadingBar;

 protected:
  /// Adds 1 to "TimesOpened" and starts LoadGame.
  void Start() override;

 private:
  platform::Routine LoadGame();
};

}  // namespace meta
