#include "bot/simple_player.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bot/force_model.hpp"
#include "match/game_manager.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"

namespace bot {

namespace {

struct Candidate {
  float x = 0.0f;
  glm::vec2 aim{0.0f};  // the point the striker's centre travels to
  float travel = 0.0f;  // striker to the contact, puck to the pocket
  float carry = 0.0f;
  float cost = 0.0f;
};

constexpr float kPuckRadius = 0.16f;
constexpr float kStrikerRadius = 0.21f;

/// The force-slider strength that sends the striker `travel` units and then the puck `carry`
/// units, from the strength curve the computer opponent uses (momentum 0.02 × mass × P(d) for
/// each leg, in slider units of 0.009 momentum).
float StrengthFor(float travel, float carry) {
  const auto p = [](float d) {
    return StrengthCurves::a + StrengthCurves::b * d + StrengthCurves::c * d * d;
  };
  const float momentum = 0.02f * (1.5f * p(travel) + 0.6f * p(carry));
  return momentum / 0.009f;
}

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
  if (region == nullptr || low == nullptr || high == nullptr)
    return stroke;
  const float baselineZ = botSide ? region->GetTransform().Position().z : manager.orgPlayerRegion.z;
  const float minX = low->GetTransform().Position().x;
  const float maxX = high->GetTransform().Position().x;

  std::vector<glm::vec2> pockets;
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 at = manager.PocketDropPoint(i);
    pockets.push_back({at.x, at.z});
  }
  // The red is played only when it may be: it is then worth as much as any own puck.
  std::vector<std::pair<glm::vec2, platform::Collider*>> targets;
  for (platform::RigidBody* puck : manager.PuckBodies(false)) {
    if (!manager.HasTag(own, puck->GetObject().Tag()))
      continue;
    const glm::vec3 p = puck->GetTransform().Position();
    targets.emplace_back(glm::vec2(p.x, p.z), puck->GetObject().GetComponentInChildren<platform::Collider>());
  }

  platform::PhysicsSystem& physics = manager.Physics();
  platform::RigidBody* striker = manager.StrikerBody();
  std::vector<Candidate> candidates;
  for (const auto& [puck, collider] : targets) {
    for (const glm::vec2 pocket : pockets) {
      const glm::vec2 toPocket = pocket - puck;
      const float carry = glm::length(toPocket);
      if (carry < 1e-3f)
        continue;
      // Where the striker's centre must be at the contact to send the puck straight at the pocket.
      const glm::vec2 ghost = puck - toPocket / carry * (kPuckRadius + kStrikerRadius);
      for (int k = 0; k < 9; ++k) {
        const float x = std::clamp(ghost.x + (static_cast<float>(k) - 4.0f) * 0.45f, minX, maxX);
        const glm::vec2 start(x, baselineZ);
        const glm::vec2 path = ghost - start;
        const float travel = glm::length(path);
        if (travel < 0.05f)
          continue;
        const float cut =
            glm::degrees(std::acos(std::clamp(glm::dot(path / travel, toPocket / carry), -1.0f, 1.0f)));
        if (cut > 75.0f)
          continue;
        if (manager.IsPosOccupied({x, match::kRestHeight, baselineZ}))
          continue;
        Candidate candidate{x, ghost, travel, carry, travel + carry + cut / 15.0f + random.Range(0.0f, 0.5f)};
        // Something else in the way of the striker costs much: it will likely spoil the shot.
        if (striker != nullptr && collider != nullptr) {
          const glm::vec3 from(x, match::kRestHeight, baselineZ);
          const auto hit = physics.SphereCast(from, kStrikerRadius * 0.9f, glm::vec3(path.x, 0.0f, path.y),
                                              travel, {.includeTriggers = false});
          if (hit && hit->collider.Get() != collider)
            candidate.cost += 4.0f;
        }
        candidates.push_back(candidate);
      }
    }
  }
  if (candidates.empty()) {
    // Nothing to aim at: a firm shot up the board from wherever is free.
    stroke.x = manager.GetAnEmptyPlace({random.Range(minX, maxX), match::kRestHeight, baselineZ}, "X").x;
    stroke.angle = (botSide ? -90.0f : 90.0f) + random.Range(-30.0f, 30.0f);
    stroke.strength = 6000.0f;
    return stroke;
  }
  const Candidate& best = *std::min_element(candidates.begin(), candidates.end(),
                                            [](const auto& a, const auto& b) { return a.cost < b.cost; });
  const glm::vec2 direction(best.aim.x - best.x, best.aim.y - baselineZ);
  stroke.x = best.x;
  stroke.angle = glm::degrees(std::atan2(direction.y, direction.x)) + random.Range(-0.7f, 0.7f);
  stroke.strength = std::clamp(StrengthFor(best.travel, best.carry) * random.Range(0.9f, 1.2f), 1500.0f,
                               match::GameManager::kMaxStrokeStrength);
  return stroke;
}

}  // namespace bot
