// The computer opponent's force routines: the one push each kind of shot gives the striker, from the
// force model of bot/force_model.hpp and what the table holds now (masses, smoothness, accuracy).

#include <spdlog/spdlog.h>

#include "bot/force_model.hpp"
#include "match/board_features.hpp"
#include "match/game_manager.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "record/setting_values.hpp"

namespace match {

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
glm::vec3 ChainForce(GameManager& manager, const bot::SweepData2& bs, bot::ShotKind kind,
                     const bot::PushInputs& in) {
  platform::Random& random = manager.GetEngine().GetRandom();
  const float accuracy = manager.ForceAccuracy();
  float s = 0.0f;
  switch (kind) {
    case bot::ShotKind::kDirect:
      s = bot::DirectShotStrength(
          bs, in, bot::AccuracyDraw(random, accuracy, manager.missedBefore, bot::kDirectShotError));
      break;
    case bot::ShotKind::kCombination:
      s = bot::CombinationShotStrength(
          bs, in, bot::AccuracyDraw(random, accuracy, manager.missedBefore, bot::kChainShotError));
      break;
    case bot::ShotKind::kRebound:
      s = bot::ReboundShotStrength(
          bs, in, bot::AccuracyDraw(random, accuracy, manager.missedBefore, bot::kChainShotError));
      break;
    default:
      assert(false && "ShotForce: the search makes only records with hitCount 1, 2 or 4");
      spdlog::error("opponent: a shot record with hitCount {}; the striker is not pushed", bot::ToInt(kind));
      return glm::vec3(0.0f);
  }
  return Unit(bs.to) * s * bot::PushScale(kind, platform::Time::kFixedStep);
}

}  // namespace

float GameManager::ForceAccuracy() const {
  if (Object* board = carromBoard.Get()) {
    if (const auto* features = board->GetComponent<BoardFeatures>())
      return features->forceAccuracy;
  }
  return 100.0f;
}

bot::PushInputs GameManager::PushInputsNow() const {
  bot::PushInputs in;
  if (const platform::RigidBody* striker = StrikerBody())
    in.strikerMass = striker->Mass();
  const std::vector<platform::RigidBody*> pucks = PuckBodies(false);
  if (!pucks.empty())
    in.puckMass = pucks.front()->Mass();
  in.smoothness = (meta::BoardSmoothness(Prefs()) - 0.5f) + 1.0f;
  return in;
}

glm::vec3 GameManager::ShotForce(const bot::SweepData2& bs) {
  return ChainForce(*this, bs, bs.hitCount, PushInputsNow());
}

glm::vec3 GameManager::ShotForce(const bot::SweepData3& bs) {
  const bot::PushInputs in = PushInputsNow();
  platform::Object* puck = bs.puck.Get();
  float baseA = 0.0f;
  float baseB = 0.0f;
  if (bs.pocketDist != 0.0f) {
    baseA = bot::CurveP(bs.hit.distance);
    baseB = bot::CurveQ(bs.pocketDist);
  } else {
    // The last resort: the striker's travel is measured to the record's object, the puck's
    // strength is a draw.
    const platform::RigidBody* striker = StrikerBody();
    const float d = striker != nullptr && puck != nullptr
                        ? glm::distance(striker->GetTransform().Position(), puck->GetTransform().Position())
                        : 0.0f;
    baseA = bot::CurveP(d);
    baseB = static_cast<float>(GetEngine().GetRandom().Range(1000, 2000));
  }
  // Something other than a pocket right behind the puck (seen from the pocket) takes more strength.
  if (platform::RigidBody* body = puck != nullptr ? puck->GetComponent<platform::RigidBody>() : nullptr) {
    const std::optional<platform::PhysicsHit> behind = Physics().SweepTest(*body, bs.pocketDir);
    if (behind) {
      const platform::Collider* met = behind->collider.Get();
      if (met != nullptr && !met->GetObject().HasTag(tags::kPocket))
        baseB *= 1.4f;
    }
  }
  const float s = bot::PocketAimedStrength(bs, in.smoothness, baseA, baseB);
  return Unit(bs.to) * s * bot::PocketAimedPushScale(platform::Time::kFixedStep);
}

void GameManager::hit2(const bot::SweepData2& bs) {
  if (platform::RigidBody* striker = StrikerBody())
    striker->AddForce(ChainForce(*this, bs, bot::ShotKind::kDirect, PushInputsNow()));
}

void GameManager::hit3(const bot::SweepData2& bs) {
  if (platform::RigidBody* striker = StrikerBody())
    striker->AddForce(ChainForce(*this, bs, bot::ShotKind::kCombination, PushInputsNow()));
}

void GameManager::hit5(const bot::SweepData2& bs) {
  if (platform::RigidBody* striker = StrikerBody())
    striker->AddForce(ChainForce(*this, bs, bot::ShotKind::kRebound, PushInputsNow()));
}

void GameManager::hit2(const bot::SweepData3& bs) {
  if (platform::RigidBody* striker = StrikerBody())
    striker->AddForce(ShotForce(bs));
}

}  // namespace match
