// The computer opponent's force routines: the one push each kind of shot gives the striker, from the
// force model of bot/force_model.hpp and what the table holds now (masses, smoothness, accuracy).

#include <spdlog/spdlog.h>

#include "bot/computer_opponent.hpp"
#include "bot/force_model.hpp"
#include "match/game_manager.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "record/setting_values.hpp"

namespace bot {

using match::GameManager;
using platform::Object;

namespace {

/// The unit stroke direction; a zero direction gives no push at all.
glm::vec3 Unit(glm::vec3 to) {
  const float length = glm::length(to);
  if (!(length > 0.0f)) {
    spdlog::warn("opponent: a shot record without a direction; the striker is not pushed");
    return glm::vec3(0.0f);
  }
  return to / length;
}

/// The push of a direct (kind 1), combination (2) or rebound (4) shot, its accuracy draw included.
glm::vec3 ChainForce(GameManager& manager, const SweepData2& bs, ShotKind kind, const PushInputs& in) {
  platform::Random& random = manager.GetEngine().GetRandom();
  const float accuracy = manager.ForceAccuracy();
  float s = 0.0f;
  switch (kind) {
    case ShotKind::kDirect:
      s = DirectShotStrength(bs, in, AccuracyDraw(random, accuracy, manager.missedBefore, kDirectShotError));
      break;
    case ShotKind::kCombination:
      s = CombinationShotStrength(bs, in,
                                  AccuracyDraw(random, accuracy, manager.missedBefore, kChainShotError));
      break;
    case ShotKind::kRebound:
      s = ReboundShotStrength(bs, in, AccuracyDraw(random, accuracy, manager.missedBefore, kChainShotError));
      break;
    default:
      assert(false && "ShotForce: the search makes only records with hitCount 1, 2 or 4");
      spdlog::error("opponent: a shot record with hitCount {}; the striker is not pushed", ToInt(kind));
      return glm::vec3(0.0f);
  }
  return Unit(bs.to) * s * PushScale(kind, platform::Time::kFixedStep);
}

}  // namespace

PushInputs ComputerOpponent::PushInputsNow(const GameManager& manager) const {
  PushInputs in;
  if (const platform::RigidBody* striker = manager.StrikerBody())
    in.strikerMass = striker->Mass();
  const std::vector<platform::RigidBody*> pucks = manager.PuckBodies(false);
  if (!pucks.empty())
    in.puckMass = pucks.front()->Mass();
  in.smoothness = (record::BoardSmoothness(manager.Prefs()) - 0.5f) + 1.0f;
  return in;
}

glm::vec3 ComputerOpponent::ShotForce(GameManager& manager, const SweepData2& bs) {
  return ChainForce(manager, bs, bs.hitCount, PushInputsNow(manager));
}

glm::vec3 ComputerOpponent::ShotForce(GameManager& manager, const SweepData3& bs) {
  const PushInputs in = PushInputsNow(manager);
  platform::Object* puck = bs.puck.Get();
  float baseA = 0.0f;
  float baseB = 0.0f;
  if (bs.pocketDist != 0.0f) {
    baseA = CurveP(bs.hit.distance);
    baseB = CurveQ(bs.pocketDist);
  } else {
    // The last resort: the striker's travel is measured to the record's object, the puck's
    // strength is a draw.
    const platform::RigidBody* striker = manager.StrikerBody();
    const float d = striker != nullptr && puck != nullptr
                        ? glm::distance(striker->GetTransform().Position(), puck->GetTransform().Position())
                        : 0.0f;
    baseA = CurveP(d);
    baseB = static_cast<float>(manager.GetEngine().GetRandom().Range(1000, 2000));
  }
  // Something other than a pocket right behind the puck (seen from the pocket) takes more strength.
  if (platform::RigidBody* body = puck != nullptr ? puck->GetComponent<platform::RigidBody>() : nullptr) {
    const std::optional<platform::PhysicsHit> behind = manager.Physics().SweepTest(*body, bs.pocketDir);
    if (behind) {
      const platform::Collider* met = behind->collider.Get();
      if (met != nullptr && !met->GetObject().HasTag(match::tags::kPocket))
        baseB *= 1.4f;
    }
  }
  const float s = PocketAimedStrength(bs, in.smoothness, baseA, baseB);
  return Unit(bs.to) * s * PocketAimedPushScale(platform::Time::kFixedStep);
}

void ComputerOpponent::hit2(GameManager& manager, const SweepData2& bs) {
  if (platform::RigidBody* striker = manager.StrikerBody())
    striker->AddForce(ChainForce(manager, bs, ShotKind::kDirect, PushInputsNow(manager)));
}

void ComputerOpponent::hit3(GameManager& manager, const SweepData2& bs) {
  if (platform::RigidBody* striker = manager.StrikerBody())
    striker->AddForce(ChainForce(manager, bs, ShotKind::kCombination, PushInputsNow(manager)));
}

void ComputerOpponent::hit5(GameManager& manager, const SweepData2& bs) {
  if (platform::RigidBody* striker = manager.StrikerBody())
    striker->AddForce(ChainForce(manager, bs, ShotKind::kRebound, PushInputsNow(manager)));
}

void ComputerOpponent::hit2(GameManager& manager, const SweepData3& bs) {
  if (platform::RigidBody* striker = manager.StrikerBody())
    striker->AddForce(ShotForce(manager, bs));
}

}  // namespace bot
