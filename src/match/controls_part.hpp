#pragma once

// The player's controls as the match controller reaches them: the aim line, the stroke, the camera
// glides and the touch gestures. GameManager's operations of these names forward to the part on
// its own striker (controls::TouchControls adds the work). The part keeps no state of the match:
// it reads and writes the fields of the controller that calls it, so one part serves every
// controller on the striker.

#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"

namespace match {

class GameManager;

class ControlsPart : public platform::Component {
 public:
  /// Sets how the arrows tile along the aim line's material.
  virtual void SetArrowLength(GameManager& manager) = 0;
  /// Turns the aim line to the view's direction; `len` is its length in the line's units.
  virtual void ShowStrikerDirection(GameManager& manager, int len) = 0;
  /// Plays the player's stroke with the force slider's value; nothing while the slider reads 0.
  virtual void PlayerStrike(GameManager& manager) = 0;
  /// Plays the stroke sound from the striker at the volume setting.
  virtual void PlayStrikerSound(GameManager& manager) = 0;
  /// The touch gestures of one frame: striker drag, rack turn, view turn and pinch zoom.
  virtual void TouchManager(GameManager& manager) = 0;
  /// The camera's glide after the controller's followStriker while the player drags the striker.
  virtual platform::Routine followStrikerMet(GameManager& manager) = 0;
  /// The camera's glide sideways to followStriker after an off-spot placement.
  virtual platform::Routine TranslateCam(GameManager& manager) = 0;
  /// The camera going home to dummyCamera when the turn passes from the player.
  virtual platform::Routine ResetCam(GameManager& manager) = 0;
};

}  // namespace match
