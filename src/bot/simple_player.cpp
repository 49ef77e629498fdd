#include "bot/simple_player.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "match/game_manager.hpp"
#include "match/table_heights.hpp"
#include "platform/core/object.hpp"
#include "platform/physics_scene/rigid_body.hpp"

namespace bot {

match::ScriptedStroke ChooseSimpleStroke(match::GameManager& manager, bool botSide) {
  using platform::Object;
  const std::vector<std::string>& own = botSide ? manager.botPucksTag : manager.playerPucksTag;
  Object* region = botSide ? manager.botRegion.Get() : manager.playerRegion.Get();
  Object* low = manager.boundaries[0].Get();
  Object* high = manager.boundaries[1].Get();
  match::ScriptedStroke stroke;
  if (region == nullptr || low == nullptr || high == nullptr) return stroke;
  const float baselineZ = botSide ? region->GetTransform().Position().z : manager.orgPlayerRegion.z;
  const float minX = low->GetTransform().Position().x;
  const float maxX = high->GetTransform().Position().x;

  // The own puck closest to straight ahead of some spot on the baseline, preferring near ones;
  // the red counts only once it is the last one to play.
  float bestScore = std::numeric_limits<float>::max();
  glm::vec3 target(0.0f, match::kRestHeight, 0.0f);
  bool found = false;
  for (platform::RigidBody* puck : manager.PuckBodies(false)) {
    const std::string& tag = puck->GetObject().Tag();
    if (!manager.HasTag(own, tag)) continue;
    const glm::vec3 p = puck->GetTransform().Position();
    const float x = std::clamp(p.x, minX, maxX);
    const float sideways = std::abs(p.x - x);
    const float ahead = std::abs(p.z - baselineZ);
    const float value = ahead + 3.0f * sideways + (tag == "RedPuck" ? 2.0f : 0.0f);
    if (value < bestScore) {
      bestScore = value;
      target = p;
      found = true;
    }
  }
  // Start a little to one side of the puck's line (a cut toward the nearer corner), so the striker
  // does not sit on a puck straight in front of the baseline.
  float x = std::clamp(target.x + (target.x >= 0.0f ? -0.25f : 0.25f), minX, maxX);
  for (int attempt = 0; attempt < 40 && manager.IsPosOccupied({x, match::kRestHeight, baselineZ}); ++attempt) {
    const float step = 0.1f * static_cast<float>(attempt / 2 + 1);
    x = std::clamp(x + (attempt % 2 == 0 ? step : -step), minX, maxX);
  }
  stroke.kind = match::ScriptedStroke::Kind::Strike;
  stroke.x = x;
  const glm::vec2 direction = found ? glm::vec2(target.x - x, target.z - baselineZ)
                                    : glm::vec2(0.0f, botSide ? -1.0f : 1.0f);
  stroke.angle = glm::degrees(std::atan2(direction.y, direction.x));
  const float distance = glm::length(direction);
  stroke.strength = std::clamp(2500.0f + 900.0f * distance, 2500.0f, 6000.0f);
  return stroke;
}

}  // namespace bot
