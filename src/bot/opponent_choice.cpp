// The computer opponent's choice of a shot, in three tiers: a shot the search found to end in a
// pocket (GetBestShot), else a shot that sends an own puck toward its nearest pocket marker (the
// pocket-aimed choice), else straight at an own puck (the last resort). The ranking measure is the
// cut angle: how far the struck puck's push turns away from the striker's travel.

#include <limits>

#include "bot/computer_opponent.hpp"
#include "bot/force_model.hpp"
#include "match/game_manager.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/core/object_walk.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"

namespace bot {

using match::GameManager;
using platform::Object;
namespace tags = match::tags;

namespace {

/// Direct and combination shots thinner than this (degrees) are not played.
constexpr float kMaxCut = 70.0f;
/// Rebound shots thinner than this are not played.
constexpr float kMaxReboundCut = 80.0f;
/// A red shot this full (red angle, degrees) is preferred to the stage's best.
constexpr float kRedPreferred = 45.0f;
/// Pocket-aimed records whose approach is wider than this (degrees) are dropped.
constexpr float kMaxApproach = 65.0f;
/// Nearest-marker searches start here: a marker this far away or more is never taken.
constexpr float kFarAway = 1000.0f;

bool IsRed(const RayHit& hit) {
  const platform::Collider* collider = hit.collider.Get();
  return collider != nullptr && collider->GetObject().HasTag(tags::kRedPuck);
}

float Cut(const SweepData2& record) {
  return CutAngle(record.to, record.hit.normal);
}
float RedAngleOf(const SweepData2& record) {
  return RedAngle(record.to, record.hit.normal);
}

glm::vec2 Horizontal(glm::vec3 v) {
  return {v.x, v.z};
}

/// The marker object nearest to `at` among `candidates`, strictly nearer replacing, from kFarAway.
struct Nearest {
  Object* object = nullptr;
  float distance = kFarAway;
};
template <class Range>
Nearest NearestTo(glm::vec3 at, const Range& candidates) {
  Nearest best;
  for (Object* candidate : candidates) {
    const float d = glm::distance(at, candidate->GetTransform().Position());
    if (d < best.distance)
      best = {candidate, d};
  }
  return best;
}

/// The objects of the pocket markers' colliders (the markers proper).
std::vector<Object*> MarkerColliders(const Object& markers) {
  std::vector<Object*> found;
  for (platform::Collider* collider : markers.GetComponentsInChildren<platform::Collider>()) {
    found.push_back(&collider->GetObject());
  }
  return found;
}

/// Every object of the marker group, the group itself first, depth-first.
void CollectAll(Object& object, std::vector<Object*>& out) {
  platform::ForEachActiveInTree(object, [&](Object& each) { out.push_back(&each); });
}

SweepData3 AimedAt(const SweepData3& record, glm::vec3 contact, const Object& marker, float dist) {
  return SweepData3(record.strikerPos, record.to, record.hit, record.puck, dist,
                    contact - marker.GetTransform().Position());
}

}  // namespace

// ---- GetBestShot ------------------------------------------------------------------------------

std::optional<SweepData2> ComputerOpponent::GetBestShot(const GameManager& manager) const {
  int ownCount = 0;
  bool redOnBoard = false;
  for (const platform::RigidBody* puck : manager.PuckBodies(false)) {
    const std::string& tag = puck->GetObject().Tag();
    if (tag == tags::kRedPuck) {
      redOnBoard = true;
    } else if (manager.HasTag(manager.botPucksTag, tag)) {
      ++ownCount;
    }
  }
  // The last puck of the opponent's colour may not go before the red. A list that holds both colours
  // (Free Style, where any puck may go at any time) has no colour of its own to keep back.
  const bool anyColour = manager.HasTag(manager.botPucksTag, tags::kWhitePuck) &&
                         manager.HasTag(manager.botPucksTag, tags::kBlackPuck);
  const bool lastPuckRule = ownCount == 1 && redOnBoard && !anyColour;

  std::optional<SweepData2> best;
  const auto preferRed = [&](const std::optional<SweepData2>& red) {
    return red && RedAngleOf(*red) < kRedPreferred ? red : best;
  };

  // Stage 1: direct shots.
  {
    std::optional<SweepData2> red;
    float minimum = 1000.0f;
    for (const SweepData2& record : manager.sweepData2s) {
      if (record.hitCount != ShotKind::kDirect)
        continue;
      const float alpha = Cut(record);
      if (alpha < minimum && alpha < kMaxCut) {
        best = record;
        minimum = alpha;
      }
      if (IsRed(record.hit)) {
        if (!red || alpha < Fold(RedAngleOf(*red)))
          red = record;
      }
    }
    if (best) {
      if (!lastPuckRule || IsRed(best->hit))
        return preferRed(red);
      if (red)
        return red;
    }
  }

  // Stage 2: combination shots; the puck that goes in is the second one.
  {
    std::optional<SweepData2> red;
    float minimum = 1000.0f;
    for (const SweepData2& record : manager.sweepData2s) {
      if (record.hitCount != ShotKind::kCombination)
        continue;
      const float alpha = Cut(record);
      if (alpha < minimum && alpha < kMaxCut) {
        best = record;
        minimum = alpha;
        if (IsRed(record.hit2))
          red = record;
      }
    }
    if (best && best->hitCount == ShotKind::kCombination) {
      if (!lastPuckRule || IsRed(best->hit2))
        return preferRed(red);
      if (red)
        return red;
    }
  }

  // Stage 3: rebound shots.
  std::optional<SweepData2> red;
  float minimum = 1000.0f;
  for (const SweepData2& record : manager.sweepData2s) {
    if (record.hitCount != ShotKind::kRebound)
      continue;
    const float alpha = Cut(record);
    if (alpha < minimum && alpha < kMaxReboundCut) {
      best = record;
      minimum = alpha;
      if (IsRed(record.hit))
        red = record;
    }
  }
  if (!lastPuckRule || (best && IsRed(best->hit)))
    return preferRed(red);
  return red;
}

// ---- The pocket-aimed choice and the last resort -----------------------------------------------

std::optional<SweepData3> ComputerOpponent::ChoosePocketAimedShot(GameManager& manager) {
  Object* markers = manager.dummyPockets.Get();
  if (markers == nullptr)
    return std::nullopt;

  // 1. Drop the records that meet their puck from too far round its side.
  std::vector<SweepData3> kept;
  for (const SweepData3& record : manager.sweepData3s) {
    const Object* puck = record.puck.Get();
    if (puck == nullptr)
      continue;
    const glm::vec3 p = puck->GetTransform().Position();
    if (Angle2D(Horizontal(record.strikerPos - p), Horizontal(record.hit.normal)) <= kMaxApproach)
      kept.push_back(record);
  }
  manager.sweepData3s = kept;

  // 2. One candidate per puck: the contact that pushes it most nearly straight at its marker, sorted
  //    by whether the puck's way to the marker is clear.
  const std::vector<Object*> markerObjects = MarkerColliders(*markers);
  std::vector<SweepData3> clear;
  std::vector<SweepData3> blocked;
  platform::PhysicsSystem& physics = manager.Physics();
  for (platform::RigidBody* puck : manager.PuckBodies(false)) {
    const glm::vec3 r = puck->GetTransform().Position();
    const Nearest marker = NearestTo(r, markerObjects);
    if (marker.object == nullptr)
      continue;
    const glm::vec3 m = marker.object->GetTransform().Position();
    const glm::vec2 u = Horizontal(r - m);
    const SweepData3* candidate = nullptr;
    float smallest = 1000.0f;
    for (const SweepData3& record : manager.sweepData3s) {
      const Object* target = record.puck.Get();
      if (target == nullptr || target->Name() != puck->GetObject().Name())
        continue;
      const float angle = std::abs(Angle2D(u, Horizontal(record.hit.normal)));
      if (angle < smallest) {
        smallest = angle;
        candidate = &record;
      }
    }
    if (candidate == nullptr)
      continue;
    // The ray starts inside the puck; its own colliders are left out of the query.
    const std::vector<platform::Collider*> own =
        puck->GetObject().GetComponentsInChildren<platform::Collider>();
    const std::optional<platform::PhysicsHit> way =
        physics.RayCast(r, m - r, platform::physics::kUnlimited, {.ignore = own});
    const platform::Collider* met = way ? way->collider.Get() : nullptr;
    if (met == nullptr)
      continue;
    (tags::IsPuck(met->GetObject().Tag()) ? blocked : clear).push_back(*candidate);
  }

  // 3. The selection: over the clear candidates first, then over the blocked ones.
  std::vector<Object*> allMarkers;
  CollectAll(*markers, allMarkers);
  const bool redOnly = manager.MustPocketRed();
  for (const std::vector<SweepData3>* list : {&clear, &blocked}) {
    std::optional<SweepData3> best;
    float bestDist = kFarAway;
    for (const SweepData3& cand : *list) {
      const Object* puck = cand.puck.Get();
      if (puck == nullptr)
        continue;
      const glm::vec3 p = puck->GetTransform().Position();
      if (redOnly) {
        if (!puck->HasTag(tags::kRedPuck))
          continue;
        const Nearest nearest = NearestTo(p, markerObjects);
        if (nearest.object == nullptr)
          continue;
        return AimedAt(cand, cand.hit.point, *nearest.object, nearest.distance);
      }
      const Nearest nearest = NearestTo(p, allMarkers);
      if (nearest.object == nullptr)
        continue;
      const glm::vec3 m = nearest.object->GetTransform().Position();
      const float d = nearest.distance;
      if (d < bestDist) {
        if (best) {
          // A nearer pocket replaces the best only if it lies ahead of the contact, as seen from the
          // striker's start.
          const float phi =
              Angle2D(Horizontal(cand.hit.point - cand.strikerPos), Horizontal(cand.hit.point - m));
          if (phi < 90.0f)
            continue;
        }
        best = AimedAt(cand, cand.hit.point, *nearest.object, d);
        bestDist = d;
      } else if (best) {
        const float phi =
            Angle2D(Horizontal(best->hit.point - best->strikerPos), Horizontal(best->hit.point - m));
        if (phi >= 90.0f)
          continue;
        best = AimedAt(cand, best->hit.point, *nearest.object, d);
        bestDist = d;
      }
    }
    if (best)
      return best;
  }
  return std::nullopt;
}

SweepData3 ComputerOpponent::LastResortShot(GameManager& manager) {
  const Object* region = manager.botRegion.Get();
  const glm::vec3 spot = region != nullptr ? region->GetTransform().Position() : glm::vec3(0.0f);
  const glm::vec3 from(spot.x, match::kRestHeight, spot.z);
  glm::vec3 to(1.0f, 1.0f, 1.0f);
  for (const platform::RigidBody* puck : manager.PuckBodies(false)) {
    const Object& object = puck->GetObject();
    if (!manager.HasTag(manager.botPucksTag, object.Tag()))
      continue;
    if (object.HasTag(tags::kRedPuck) || !manager.MustPocketRed()) {
      to = puck->GetTransform().Position() - from;
      break;
    }
  }
  return SweepData3(from, to, RayHit{}, manager.dummyStriker, 0.0f, glm::vec3(0.0f));
}

}  // namespace bot
