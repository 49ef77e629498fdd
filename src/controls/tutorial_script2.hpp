#pragma once

// The tutorial: a guided lesson on the real table, with the real striker and rack, one gesture at a
// time (move the striker, turn the rack, turn the view, pinch to zoom, pull the force slider) and one
// stroke. No opponent, no turns, no rules: once everything on the table is at rest after the stroke,
// the tutorial marks itself seen and goes back to the menu. It is a controller of its own on the
// striker, beside the match's; its gestures, glide, aim line and stroke are those of a match with
// the differences its operations name.

#include <array>
#include <optional>
#include <string_view>

#include "match/striker_controller.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"
#include "platform/render/material.hpp"

namespace platform {
class RigidBody;
namespace input {
class Input;
struct Touch;
}  // namespace input
}  // namespace platform

namespace controls {

class TutorialScript2 : public match::StrikerController {
 public:
  /// The instructions, one a step (step 5 has none; step 6 shows nothing new).
  static constexpr std::string_view kMoveStrikerText = "Touch and drag the striker to move it";
  static constexpr std::string_view kTurnRackText = "Touch and drag the pucks to rotate them";
  static constexpr std::string_view kTurnViewText =
      "Touch and drag anywhere on the screen to rotate the camera and set striker direction";
  static constexpr std::string_view kZoomText = "Pinch with two fingers to zoom in or out";
  static constexpr std::string_view kStrokeText = "Drag the slider down to set force for the striker";
  /// The step after the stroke: everything is waiting for the table to come to rest.
  static constexpr int kStrokePlayed = 6;
  /// The aim line's length (the line's units).
  static constexpr int kAimLineLength = 5;
  /// A body moves while its speed (world units a second) is at least this.
  static constexpr float kRestSpeed = 0.00001f;
  /// The fixed point the resting camera pose and the zoom anchor turn about with the view.
  static constexpr glm::vec3 kHomePivot{0.0f, 2.696f, -2.524f};

  // ---- Fields, in the order the tutorial declares them ----------------------------------------
  /// The tutorial's screen layer, its panel, the match screen layer (with the screen's way back to
  /// the menu) and the match's own panel, hidden during the tutorial.
  platform::Ref<platform::Object> tutorialCanvas;
  platform::Ref<platform::Object> tutorialPanel;
  platform::Ref<platform::Object> gameCanvas;
  platform::Ref<platform::Object> gamePanel;
  /// The aim line: the first line-drawing object under the striker, inactive ones included.
  platform::Ref<platform::Object> strikerDir;
  /// The camera's resting pose at the table.
  platform::Ref<platform::Object> dummyCamera;
  /// The puck set's root ("AllPucks").
  platform::Ref<platform::Object> allPucks;
  /// The player's spot on the baseline ("PlayerRegion"); moves with the dragged striker.
  platform::Ref<platform::Object> playerRegion;
  /// The two ends of the player's baseline, [0] at the lower x.
  std::array<platform::Ref<platform::Object>, 2> boundaries;
  /// The step: 0 move the striker, 1 turn the rack, 2 turn the view, 3 zoom, 4 the stroke, 6 after it.
  int tutorialCount = 0;
  /// The pointing hands: on the striker, the rack, open board, the two of the pinch, the slider.
  platform::Ref<platform::Object> hand1;
  platform::Ref<platform::Object> hand2;
  platform::Ref<platform::Object> hand3;
  platform::Ref<platform::Object> hand4;
  platform::Ref<platform::Object> hand5;
  platform::Ref<platform::Object> hand6;
  /// The instruction's label.
  platform::Ref<platform::Object> tutorialInfo;
  /// The tutorial's own force slider, hidden until the stroke's step.
  platform::Ref<platform::Object> speedSlider;
  /// The aim line's material (set on the template).
  platform::render::MaterialHandle movingArrow;
  /// The finger now down drags the striker, turns the view, or turns the rack.
  bool strikerTouched = false;
  bool moveCamera = false;
  bool pucksTouched = false;
  /// True until the stroke.
  bool moveStriker = true;
  /// The zoom's anchor, and the point the camera glides to after the dragged striker.
  platform::Ref<platform::Object> zoomController;
  platform::Ref<platform::Object> followStriker;
  /// The two fingers' last distance (layout pixels); 0 with no pinch.
  float zoomDist = 0.0f;
  /// followStrikerMet is running.
  bool isFollowingStriker = false;

  // ---- Operations ----------------------------------------------------------------------------
  /// Sets how the arrows tile along the aim line's material.
  void SetArrowLength();
  /// Turns the aim line to the camera's horizontal view, kAimLineLength long.
  virtual void ShowStrikerDirection();
  /// The gestures of one frame, and the step's advance once a gesture is done.
  void TouchManager();
  /// The camera's glide after followStriker while the striker is dragged.
  platform::Routine followStrikerMet();
  /// The stroke, on the tutorial slider's release: nothing unless this tutorial runs and the slider
  /// reads more than 0.
  void PlayerStrike();
  /// Waits until everything on the table is at rest (tested once a second), then one more second,
  /// and ends the tutorial.
  platform::Routine WaitForAllCoinsToStop();
  /// The end: the tutorial is stored as seen, its instruction hidden, and the menu loaded again.
  void AllCoinsStopped();

  /// The hint of the step as it stands: the instruction shown, or none (step 6, or the step's
  /// gesture has begun).
  [[nodiscard]] std::optional<std::string_view> CurrentHint() const;
  [[nodiscard]] bool IsRunning() const { return IsActiveAndEnabled(); }

 protected:
  /// The activation: the references, the striker on its spot, the screen.
  void Start() override;
  /// Every frame, at any time scale: the step's hint, the gestures, the aim line.
  void Update() override;

 private:
  void ShowHint();
  void TouchBegan(const platform::input::Input& input, const platform::input::Touch& touch);
  void TouchMoved(glm::vec2 delta);
  void DragStriker(float dx, float k);
  void OrbitView(float degrees);
  void AdvanceStep();
  bool warnedNoInput_ = false;
};

}  // namespace controls
