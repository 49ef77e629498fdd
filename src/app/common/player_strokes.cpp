#include "app/common/player_strokes.hpp"

#include "bot/simple_player.hpp"
#include "match/game_manager.hpp"
#include "match/table_heights.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/ui/slider.hpp"

namespace app {

void StrikeFromBaseline(match::GameManager& manager, float x, float angle, float strength) {
  if (!manager.moveStriker || manager.turn != match::kPlayerTurn)
    return;
  platform::RigidBody* striker = manager.StrikerBody();
  platform::Object* region = manager.playerRegion.Get();
  platform::Object* aim = manager.verticalMovement2.Get();
  platform::Object* slider = manager.speedSlider.Get();
  if (striker == nullptr || region == nullptr || aim == nullptr || slider == nullptr)
    return;
  const glm::vec3 spot{x, match::kRestHeight, region->GetTransform().Position().z};
  striker->GetTransform().SetPosition(spot);
  region->GetTransform().SetPosition({spot.x, region->GetTransform().Position().y, spot.z});
  // Forward (0, 0, 1) turned by yaw ψ points along (sin ψ, 0, cos ψ) = (cos a, 0, sin a).
  aim->GetTransform().SetEulerAngles({0.0f, 90.0f - angle, 0.0f});
  auto* control = slider->GetComponentInChildren<platform::ui::Slider>(true);
  if (control == nullptr)
    return;
  control->SetValue(strength);
  control->PointerUp();
}

void PlayBuiltInPlayerStroke(match::GameManager& manager) {
  if (!manager.moveStriker || manager.turn != match::kPlayerTurn)
    return;
  const match::ScriptedStroke chosen = bot::ChooseSimpleStroke(manager, false);
  StrikeFromBaseline(manager, chosen.x, chosen.angle, chosen.strength);
}

}  // namespace app
