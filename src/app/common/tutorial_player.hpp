#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "app/common/finger_plan.hpp"
#include "app/common/headless_runner.hpp"

namespace platform {
class Engine;
namespace input {
class ScriptedTouches;
}
}  // namespace platform

namespace app {

class GameWindow;

/// Follows the tutorial as a new player would, with scripted fingers: it taps the menu's TUTORIAL
/// button (unless the tutorial starts by itself, as on a phone's first run), and at each step makes
/// the gesture the hint asks for where the step's pointing hand rests: drags the striker, turns the
/// rack, turns the view, pinches with two fingers and pulls the force slider down. It needs nothing
/// but what the screen shows: a hand that points nowhere the gesture works stalls it. Step() is
/// called before every frame and queues what the fingers do in it.
class TutorialPlayer {
 public:
  TutorialPlayer(platform::Engine& engine, platform::input::ScriptedTouches& fingers)
      : engine_(engine), fingers_(fingers) {}

  /// Decides and queues the next frame's finger actions.
  void Step();
  /// The tutorial's step as last seen while it ran (0 to 4, then 6), or −1 before it began.
  [[nodiscard]] int TutorialStep() const { return step_; }
  /// The tutorial was played to its end and the menu is up again.
  [[nodiscard]] bool BackOnMenu() const { return backOnMenu_; }
  /// Gestures made so far: one a step when every hand points where its gesture works.
  [[nodiscard]] int Gestures() const { return gestures_; }

 private:
  void PlanGesture(int step);

  platform::Engine& engine_;
  platform::input::ScriptedTouches& fingers_;
  FingerPlan plan_;
  bool tappedButton_ = false;
  bool backOnMenu_ = false;
  int step_ = -1;
  int gestures_ = 0;
};

/// Plays the tutorial in the window with frames of `frameSeconds` of game time, from the menu (or
/// from the start of the tutorial when it starts by itself) back to the menu, or until the limits
/// (10 game minutes unless told). Writes the menu it came back to to `screenshotPath` if given.
/// Returns 0 when the tutorial was played to its end and the menu came back, 1 otherwise.
[[nodiscard]] int RunTutorialDemo(GameWindow& window, const std::string& screenshotPath,
                                  const RunLimits& limits, float frameSeconds = 1.0f / 60.0f);

/// Brings the tutorial to its step `step` (0 to 4, or 6 just after the stroke) with the tutorial
/// player, from the menu, undrawn; the next frame the window draws is that step. False with a
/// message on stderr when it never comes.
[[nodiscard]] bool BringToTutorialStep(GameWindow& window, int step);

}  // namespace app
