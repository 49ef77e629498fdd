#pragma once

#include "platform/core/component.hpp"

namespace audio {

/// The match screen's controls: the force slider's release, play again, pause and the way back to
/// the menu. It holds no match state; it calls the operations of the controllers on the striker,
/// of which only the enabled one acts.
class GameCanvasScript : public platform::Component {
 public:
  /// The force slider was let go (its value is read by the controller itself).
  void OnSliderPointerUp(float val);
  /// The game-over panel's play-again control.
  void OnClickPlayAgain();
};

}  // namespace audio
