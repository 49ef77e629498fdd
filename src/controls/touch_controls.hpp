#pragma once

// The player's controls of a match on a touch screen: the aim line along the stroke's way, the
// stroke on the force slider's release, the camera glides, and the gestures (one finger drags the
// striker, turns the rack before the opening or turns the view; two fingers pinch to zoom). One
// component on the striker, serving whichever controller calls it: all state is the controller's.

#include <glm/glm.hpp>
#include <optional>

#include "match/controls_part.hpp"

namespace platform::input {
class Input;
struct Touch;
}  // namespace platform::input

namespace controls {

class TouchControls : public match::ControlsPart {
 public:
  void SetArrowLength(match::GameManager& manager) override;
  void ShowStrikerDirection(match::GameManager& manager, int len) override;
  void PlayerStrike(match::GameManager& manager) override;
  void PlayStrikerSound(match::GameManager& manager) override;
  void TouchManager(match::GameManager& manager) override;
  platform::Routine followStrikerMet(match::GameManager& manager) override;
  platform::Routine TranslateCam(match::GameManager& manager) override;
  platform::Routine ResetCam(match::GameManager& manager) override;

  /// The "straight ahead" control: turns the view sideways, as a finger does and a frame at a time,
  /// until the stroke goes straight up the board. A later start takes over from an earlier one; a
  /// finger that turns the view ends it.
  platform::Routine StraightAhead(match::GameManager& manager);
  /// The way the player's stroke pushes the striker: verticalMovement2's heading in the table's
  /// plane, unit length. Empty without that object or when it looks straight down.
  [[nodiscard]] static std::optional<glm::vec3> StrokeDirection(const match::GameManager& manager);
  /// The sideways turn (degrees) that makes the stroke go straight up the board, from −180 to 180.
  [[nodiscard]] static float TurnToStraightAhead(const match::GameManager& manager);

 private:
  /// A single finger landed (not on the UI): decides the gesture's kind.
  static void TouchBegan(match::GameManager& manager, const platform::input::Input& input,
                         const platform::input::Touch& touch);
  /// A single finger moved by `delta` layout pixels this frame.
  static void TouchMoved(match::GameManager& manager, glm::vec2 delta);
  /// Moves the striker along the baseline for a sideways movement of `dx` pixels, scaled by `k`.
  static void DragStriker(match::GameManager& manager, float dx, float k);
  /// Turns the view about the vertical axis, or tilts it about the camera's right axis (degrees).
  static void OrbitView(match::GameManager& manager, float degrees);
  static void TiltView(match::GameManager& manager, float degrees);
  /// Two fingers: the pinch zoom. `scale`: screen pixels per layout pixel.
  static void Pinch(match::GameManager& manager, const platform::input::Touch& first,
                    const platform::input::Touch& second, float scale);

  /// The missing input service has been reported once (not match state: a log once per striker).
  bool warnedNoInput_ = false;
  /// Counts the starts of StraightAhead, so that only the latest turns the view.
  int straightAheadGlide_ = 0;
};

/// Starts the "straight ahead" turn on `manager` through the controls part on its object; without
/// the part it does nothing.
void LookStraightAhead(match::GameManager& manager);

}  // namespace controls
