// The "straight ahead" control: turns the view sideways until the stroke goes straight up the
// board (+z). It is the sideways view turn of a finger (OrbitView: the same objects about the same
// pivots), played a frame at a time, each frame's turn no larger than the largest sideways stroke
// of one frame, so the view moves as under the quickest finger and every glide that follows (the
// camera's way home to dummyCamera) finds the objects as a drag would have left them.

#include <algorithm>
#include <cmath>

#include "controls/touch_controls.hpp"
#include "match/game_manager.hpp"
#include "platform/core/engine.hpp"
#include "record/setting_values.hpp"

namespace controls {

using match::GameManager;

namespace {

/// Largest sideways stroke of one frame the view takes (layout pixels), as in the touch controller.
constexpr float kLargestTurnPixels = 300.0f;
/// Close enough to straight ahead (degrees).
constexpr float kStraightEnough = 1e-4f;

}  // namespace

float TouchControls::TurnToStraightAhead(const GameManager& manager) {
  const platform::Object* reference = manager.verticalMovement2.Get();
  if (reference == nullptr)
    return 0.0f;
  const glm::vec3 g = reference->GetTransform().Forward();
  if (g.x == 0.0f && g.z == 0.0f)
    return 0.0f;
  // A positive turn takes +z toward +x; the heading is measured the same way from +z.
  return -glm::degrees(std::atan2(g.x, g.z));
}

platform::Routine TouchControls::StraightAhead(GameManager& manager) {
  const int glide = ++straightAheadGlide_;
  for (;;) {
    // A later tap takes over; a finger turning the view has the last word.
    if (glide != straightAheadGlide_ || manager.moveCamera)
      co_return;
    // Like the gestures, the turn stands still while the game does not run at normal speed.
    if (manager.GetEngine().TimeScale() == 1.0f) {
      const float turn = TurnToStraightAhead(manager);
      if (std::abs(turn) <= kStraightEnough)
        co_return;
      const float k = record::TouchSensitivity(manager.Prefs()) * 0.5f;
      const float largest = 2.0f * k * kLargestTurnPixels / 50.0f;  // k > 0: the setting is kept above 0
      OrbitView(manager, std::clamp(turn, -largest, largest));
    }
    co_await platform::NextFrame();
  }
}

void LookStraightAhead(GameManager& manager) {
  auto* part = manager.GetObject().GetComponent<TouchControls>();
  if (part == nullptr)
    return;
  manager.StartRoutine(part->StraightAhead(manager));
}

}  // namespace controls
