// The player's stroke: the aim line that shows where the stroke will go, and the push of the
// striker when the force slider is released.

#include "controls/aim_line.hpp"
#include "controls/touch_controls.hpp"
#include "match/game_manager.hpp"
#include "match/match_observer.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/time.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/ui/slider.hpp"
#include "record/setting_values.hpp"

namespace controls {

using match::GameManager;

void TouchControls::SetArrowLength(GameManager& manager) {
  TileAimArrows(manager.movingArrow);
}

void TouchControls::ShowStrikerDirection(GameManager& manager, int len) {
  platform::Object* line = manager.strikerDir.Get();
  if (line == nullptr || !line->ActiveInHierarchy())
    return;
  // Along the way the stroke will push: verticalMovement2's heading in the table's plane. The
  // camera's own heading agrees with it after every turn and glide, but not once a quick tilt has
  // taken the view past straight down (the tilt's limit is tested before its step), when the camera
  // faces back toward the player while the stroke still goes up the board.
  if (const std::optional<glm::vec3> direction = StrokeDirection(manager))
    PointAimLine(*line, {direction->x, direction->z}, static_cast<float>(len));
}

std::optional<glm::vec3> TouchControls::StrokeDirection(const GameManager& manager) {
  const platform::Object* aim = manager.verticalMovement2.Get();
  if (aim == nullptr)
    return std::nullopt;
  const glm::vec3 g = aim->GetTransform().Forward();
  const glm::vec3 flat(g.x, 0.0f, g.z);
  const float length = glm::length(flat);
  if (!(length > 0.0f))
    return std::nullopt;
  return flat / length;
}

void TouchControls::PlayerStrike(GameManager& manager) {
  platform::Object* sliderObject = manager.speedSlider.Get();
  auto* slider =
      sliderObject != nullptr ? sliderObject->GetComponentInChildren<platform::ui::Slider>(true) : nullptr;
  const float v = slider != nullptr ? slider->Value() : 0.0f;
  if (v == 0.0f)
    return;
  manager.PlayStrikerSound();
  manager.moveStriker = false;
  platform::RigidBody* striker = manager.StrikerBody();
  const std::optional<glm::vec3> direction = StrokeDirection(manager);
  if (direction && striker != nullptr)
    striker->AddForce(*direction * v * (0.009f / platform::Time::kFixedStep));
  manager.HandOverStroke();
  if (platform::Object* line = manager.strikerDir.Get())
    line->SetActive(false);
  if (slider != nullptr)
    slider->SetValue(0.0f);
  if (sliderObject != nullptr)
    sliderObject->SetActive(false);
}

void TouchControls::PlayStrikerSound(GameManager& manager) {
  // The stroke's click, at the stored sound volume, from where the striker stands.
  if (auto* source = manager.GetObject().GetComponentInParent<platform::audio::AudioSource>()) {
    source->volume = record::SoundVolume(manager.Prefs());
    source->Play();
  }
}

}  // namespace controls
