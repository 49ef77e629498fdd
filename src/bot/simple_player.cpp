#include "bot/simple_player.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "match/game_manager.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/physics_scene/rigid_body.hpp"

namespace bot {

namespace {

struct Candidate {
  float x = 0.0f;
  glm::vec2 target{0.0f};
  float cost = 0.0f;
};

}  // namespace

match::ScriptedStroke ChooseSimpleStroke(match::GameManager& manager, bool botSide) {
  using platform::Object;
  platform::Random& random = manager.GetEngine().GetRandom();
  const std::vector<std::string>& own = botSide ? manager.botPucksTag : manager.playerPucksTag;
  Object* region = botSide ? manager.botRegion.Get() : manager.playerRegion.Get();
  Object* low = manager.boundaries[0].Get();
  Object* high = manager.boundaries[1].Get();
  match::ScriptedStroke stroke;
  stroke.kind = match::ScriptedStroke::Kind::Strike;
  if (region == nullptr || low == nullptr || high == nullptr) return stroke;
  const float baselineZ = botSide ? region->GetTransform().Position().z : manager.orgPlayerRegion.z;
  const float minX = low->GetTransform().Position().x;
  const float maxX = high->GetTransform().Position().x;
  const float forward = botSide ? -1.0f : 1.0f;  // the direction from this baseline toward the far side

  // The red is aimed at only once it must be (it is the last of the side's pucks with the red left).
  std::vector<glm::vec2> targets;
  std::vector<glm::vec2> reds;
  for (platform::RigidBody* puck : manager.PuckBodies(false)) {
    const std::string& tag = puck->GetObject().Tag();
    if (!manager.HasTag(own, tag)) continue;
    const glm::vec3 p = puck->GetTransform().Position();
    (tag == match::tags::kRedPuck ? reds : targets).push_back({p.x, p.z});
  }
  if (targets.empty() || (targets.size() == 1 && !reds.empty() && random.Range(0, 2) == 0)) {
    targets.insert(targets.end(), reds.begin(), reds.end());
  }

  // For every target, a few free spots on the baseline; the cost prefers short, straight shots
  // toward the far side, and a little chance keeps a stuck table from repeating itself.
  std::vector<Candidate> candidates;
  for (const glm::vec2 target : targets) {
    for (const float offset : {0.0f, -0.6f, 0.6f, -1.2f, 1.2f}) {
      const float x = std::clamp(target.x + offset, minX, maxX);
      if (manager.IsPosOccupied({x, match::kRestHeight, baselineZ})) continue;
      const glm::vec2 along(target.x - x, target.y - baselineZ);
      const float distance = glm::length(along);
      if (distance < 0.3f) continue;
      const bool backwards = along.y * forward < 0.0f;
      const float cost = distance + 1.5f * std::abs(along.x) / distance + (backwards ? 3.0f : 0.0f) +
                         random.Range(0.0f, 1.0f);
      candidates.push_back({x, target, cost});
    }
  }
  if (candidates.empty()) {
    // Nothing to aim at from a free spot: a firm shot straight up the board from wherever is free.
    stroke.x = manager.GetAnEmptyPlace({0.0f, match::kRestHeight, baselineZ}, "X").x;
    stroke.angle = botSide ? -90.0f : 90.0f;
    stroke.strength = 6000.0f;
    return stroke;
  }
  const Candidate& best =
      *std::min_element(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.cost < b.cost; });
  const glm::vec2 direction(best.target.x - best.x, best.target.y - baselineZ);
  stroke.x = best.x;
  stroke.angle = glm::degrees(std::atan2(direction.y, direction.x)) + random.Range(-2.0f, 2.0f);
  stroke.strength = std::clamp(3000.0f + 900.0f * glm::length(direction), 3000.0f, 8000.0f) * random.Range(0.85f, 1.15f);
  return stroke;
}

}  // namespace bot
