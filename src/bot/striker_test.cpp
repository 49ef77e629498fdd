#include "bot/striker_test.hpp"

#include <spdlog/spdlog.h>

#include "bot/approach.hpp"
#include "bot/force_model.hpp"
#include "bot/shot_search.hpp"
#include "match/pocket_script.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"

namespace bot {

using platform::Object;
using platform::RigidBody;
using platform::physics::Constraints;

namespace {

/// The bench searches finer than any board: 0.1 units along the baseline, 0.1 degree per direction,
/// and gives a fan up after 20 blocked directions. It waits before the 8th, 16th … puck of a
/// position.
SearchSettings BenchSettings() {
  SearchSettings settings;
  settings.baselineStep = 0.1f;
  settings.fanStep = 0.1f;
  settings.nearContactExtraDegree = true;
  settings.blockedLimit = 20;
  settings.pucks = {8, 8};
  settings.makeSweepData3 = false;
  settings.restoreUpright = false;
  return settings;
}

glm::vec2 Flat(glm::vec3 v) {
  return {v.x, v.z};
}

}  // namespace

void StrikerTest::Start() {
  const glm::vec3 at = GetTransform().Position();
  GetTransform().SetPosition({at.x, match::kCarryHeight, at.z});
  if (auto* body = GetObject().GetComponentInParent<RigidBody>())
    body->SetConstraints(Constraints::kFrozen);
  botPucksTag.emplace_back(match::tags::kRedPuck);
  StartRoutine(Sweep());
}

platform::Routine StrikerTest::Sweep() {
  auto* physics = GetEngine().FindService<platform::PhysicsSystem>();
  if (physics == nullptr) {
    spdlog::error("StrikerTest: no physics system in the engine; the bench does nothing");
    finished = true;
    co_return;
  }
  float strikerRadius = 0.0f;
  for (platform::Collider* collider : GetObject().GetComponentsInChildren<platform::Collider>(true)) {
    if (collider->GetObject().HasTag(match::tags::kStriker))
      strikerRadius = collider->Bounds().Size().x * 0.5f;
  }
  const SearchTable table = SearchTableOf(*this, strikerRadius);
  ShotSearch search(*physics, table, BenchSettings(), {&primarySweeps, &sweepData2s, nullptr, &botPucksTag},
                    stats);
  co_await search.Run();

  const std::optional<SweepData2> best = GetBestShot();
  if (!best) {
    spdlog::info("QQQQQQ");
    finished = true;
    co_return;
  }
  if (match::PocketScript2::isBreakComplete) {
    if (Object* markers = dummyPockets.Get())
      markers->SetActive(false);
  }
  StartRoutine(BotStrike(*best));
}

std::optional<SweepData2> StrikerTest::GetBestShot() const {
  std::optional<SweepData2> best;
  float minimum = 0.0f;
  for (const SweepData2& record : sweepData2s) {
    if (record.hitCount != ShotKind::kRebound)
      continue;
    const float alpha = CutAngle(record.to, record.hit.normal);
    if (!best || alpha < minimum) {
      best = record;
      minimum = alpha;
    }
  }
  return best;
}

platform::Routine StrikerTest::BotStrike(SweepData2 bestShot) {
  auto* striker = GetObject().GetComponentInParent<RigidBody>();
  if (striker == nullptr)
    co_return;
  const auto strikerRef = striker->SelfRef<RigidBody>();
  co_await ApproachAndRest(GetEngine(), strikerRef, bestShot.strikerPos, Constraints::kFree);
  if (strikerRef.Get() == nullptr)
    co_return;
  if (bestShot.hitCount == ShotKind::kRebound)
    hit4(bestShot);
  played = bestShot;
  finished = true;
  sweepData2s = {};
  primarySweeps = {};
}

StrikerTest::Hit4Strength StrikerTest::StrengthOf(const SweepData2& bs, float strikerMass,
                                                  float puckMass) const {
  const auto pb = [this](double d) { return a + b * d + c * d * d; };
  const float d1 = bs.hit.distance;
  const float d2 = bs.hit2.distance;
  const float d3 = bs.hit3.distance;
  const double fs = RoundTo50(strikerMass * pb(d1));
  const double f2 = RoundTo50(puckMass * pb(d2));
  const double f3 = RoundTo50(puckMass * pb(d3));
  Hit4Strength out;
  out.rho1 = d2 / d1;
  out.l1 = DistanceFactor(out.rho1);
  out.alpha1 = CutAngle(bs.to, bs.hit.normal);
  const float v1 = CutFactor(out.alpha1, out.rho1);
  out.rho2 = d3 / d2;
  out.l2 = DistanceFactor(out.rho2);
  out.alpha2 = Angle2D(-Flat(bs.hit.normal), -Flat(bs.hit2.normal));
  const float v2 = CutFactor(out.alpha2, out.rho2);
  out.strength = out.l1 * v1 * static_cast<float>(fs + f2) + out.l2 * v2 * static_cast<float>(f2 + f3);
  return out;
}

void StrikerTest::hit4(const SweepData2& bs) {
  auto* striker = GetObject().GetComponentInParent<RigidBody>();
  if (striker == nullptr)
    return;
  float puckMass = 0.0f;
  if (Object* pucks = allPucks.Get()) {
    if (const RigidBody* first = pucks->GetComponentInChildren<RigidBody>())
      puckMass = first->Mass();
  }
  const Hit4Strength s = StrengthOf(bs, striker->Mass(), puckMass);
  const float length = glm::length(bs.to);
  if (length > 0.0f)
    striker->AddForce(bs.to / length * s.strength);
  if (s.rho1 > 2.7f)
    spdlog::info("{}", s.l1);
  spdlog::info("{}", s.rho1);
  spdlog::info("{}", s.alpha1);
  if (s.rho2 > 2.7f)
    spdlog::info("{}", s.l2);
  spdlog::info("{}", s.rho2);
  spdlog::info("{}", s.alpha2);
}

}  // namespace bot
