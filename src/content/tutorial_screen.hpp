#pragma once

// The tutorial's screen: its own layer over the table with the instruction, six pointing hands put
// where each gesture is made, and a force slider of its own whose knob shows the striker.

#include <array>
#include <glm/glm.hpp>
#include <optional>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"

namespace audio {
class GameCanvasScript;
}
namespace match {
class StrikerRefs;
}

namespace content {

/// The tutorial slider's top value. The tutorial pushes the striker with the slider's value times
/// the camera's view along the table (its length, cos 70° for the table's view, is not taken out),
/// where the match pushes with the value times 0.009 per fixed step (0.02 s) along a unit heading:
/// the range is the match's times 0.45 / cos 70°, so that the same pull of either slider gives the
/// same stroke.
[[nodiscard]] float TutorialSliderMaximum();

/// Lays the tutorial's screen out every frame: the instruction's plate at the top on a phone, in the
/// column left of the table in a landscape window; and the hands where their gestures are made, and moves
/// each a little as its gesture goes: the first on the striker and the second on the rack (each pressing down
/// on it), the third on open board away from the striker (sweeping sideways), the fourth and the fifth either
/// side of the board's middle (spreading apart), the sixth on the slider's knob (resting on it, then
/// pulling it down). Hidden hands are placed too, so that one shows where it belongs.
class TutorialLayout : public platform::Component {
 public:
  std::array<platform::Ref<platform::Object>, 6> hands;
  /// The instruction's plate and its label.
  platform::Ref<platform::Object> infoPlate;
  platform::Ref<platform::Object> infoText;
  /// Where each hand's gesture starts this frame (screen pixels, y upward): the point its fingertip
  /// rests on. Empty while that place is not on the screen.
  std::array<std::optional<glm::vec2>, 6> targets;
  /// The tutorial slider's knob, which the sixth hand pulls.
  platform::Ref<platform::Object> sliderKnob;
  platform::Ref<platform::Object> slider;

  /// How long one movement of a hand along its gesture lasts (seconds).
  static constexpr float kGesturePeriod = 1.6f;

 protected:
  void Update() override;

 private:
  void ArrangeInfo(bool landscape);

  /// Where the slider's knob stands at 0, as last seen (screen pixels).
  std::optional<glm::vec2> knobAtRest_;
};

/// Builds the tutorial's layer (hidden; the tutorial shows it), fills its references in `refs`
/// and sends its slider's release to the match screen's script, as the match's slider does.
void BuildTutorialScreen(platform::Scene& scene, audio::GameCanvasScript& canvasScript,
                         match::StrikerRefs& refs);

}  // namespace content
