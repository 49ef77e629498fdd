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

namespace match {
class GameManager;
}

namespace app {

class GameWindow;

/// How many layout pixels of sideways finger movement move the striker `shift` world units along
/// the baseline, and turn the view by `degrees` about the vertical, at touch sensitivity
/// `sensitivity` (the touch controller scales every gesture by k = sensitivity × 0.5). On the
/// screen the finger moves that many times the match screen's canvas scale
/// (controls::GestureScale).
[[nodiscard]] float PixelsForStrikerShift(float shift, float sensitivity);
[[nodiscard]] float PixelsForOrbit(float degrees, float sensitivity);

/// Plays a mode from the main menu as a person would, only with scripted fingers: it taps the
/// menu's button of the mode (Quick Play unless told another), and on each of the player's turns drags the
/// striker along the baseline to the built-in player's chosen spot, turns the view until the stroke direction
/// is the chosen one, and pulls the force slider down to the chosen strength and lets go. Step() is called
/// before every frame and queues what the fingers do in it.
class TouchPlayer {
 public:
  /// `mode` names the mode as the mode table does, e.g. "QuickPlay".
  TouchPlayer(platform::Engine& engine, platform::input::ScriptedTouches& fingers,
              std::string mode = "QuickPlay")
      : engine_(engine), fingers_(fingers), mode_(std::move(mode)) {}

  /// Decides and queues the next frame's finger actions.
  void Step();
  /// The match ended: the game-over panel is up.
  [[nodiscard]] bool GameOver() const { return gameOver_; }
  /// Strokes the player's fingers have played.
  [[nodiscard]] int Strokes() const { return strokes_; }

 private:
  void PlanStroke(match::GameManager& manager);
  void PlanTap(glm::vec2 point);
  [[nodiscard]] bool Settled(match::GameManager& manager) const;

  platform::Engine& engine_;
  platform::input::ScriptedTouches& fingers_;
  std::string mode_;
  FingerPlan plan_;
  bool tappedMode_ = false;
  bool gameOver_ = false;
  int strokes_ = 0;
};

/// The demos' frame loop: frames of `frameSeconds` of game time, `step` before each (it queues what
/// the fingers do in it) and `report` after each, until `done` holds or the limits are reached
/// (`limits`, else `limitSeconds` of game time) or the game is asked to quit.
void RunDemoFrames(GameWindow& window, const RunLimits& limits, double limitSeconds, float frameSeconds,
                   const std::function<bool()>& done, const std::function<void()>& step,
                   const std::function<void()>& report);
/// Writes the next frame to `path` as a PNG and says so; nothing for an empty path. False, with a
/// message on stderr, when it could not be written.
[[nodiscard]] bool WriteDemoPicture(GameWindow& window, float frameSeconds, const std::string& path);

/// Runs the demo of the mode named `mode` in the window with frames of `frameSeconds` of game time:
/// the touch player from the menu to the game-over panel (or the limits: 30 game minutes unless
/// told, nine times that for a tournament's up to nine boards), then writes the last frame to
/// `screenshotPath` if given. Returns 0 when the match reached game over, 1 otherwise.
[[nodiscard]] int RunTouchDemo(GameWindow& window, const std::string& screenshotPath, const RunLimits& limits,
                               float frameSeconds = 1.0f / 60.0f, const std::string& mode = "QuickPlay");

}  // namespace app
