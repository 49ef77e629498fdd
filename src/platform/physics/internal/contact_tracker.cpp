#include "platform/physics/internal/contact_tracker.hpp"

#include <algorithm>

#include "platform/physics/internal/bullet_convert.hpp"
#include "platform/physics/internal/world_state.hpp"

namespace platform::physics::internal {
namespace {

// A contact point this close (world units) counts as touching; one within the larger distance keeps
// a contact that has begun, so a piece jittering on the board by a hair does not begin again.
constexpr btScalar kTouchDistance = 0.001f;
constexpr btScalar kKeepDistance = 0.002f;
// A contact ends only once the pair has been apart this long (seconds): a piece landing on an edge
// and rocking flat, or rattling against a rail, touches once.
constexpr btScalar kApartTime = 0.05f;

}  // namespace

void ContactTracker::BeginStep() {
  contacts_.clear();
  triggers_.clear();
  for (auto& [key, pair] : solid_) {
    pair.eventIndex = -1;
  }
  for (auto& [key, pair] : trigger_) {
    pair.eventIndex = -1;
  }
}

void ContactTracker::GatherSubStep(btDispatcher& dispatcher, const WorldState& state, btScalar dt) {
  const int manifoldCount = dispatcher.getNumManifolds();
  for (int m = 0; m < manifoldCount; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const btCollisionObject* object0 = manifold->getBody0();
    const btCollisionObject* object1 = manifold->getBody1();
    // Between two resting objects nothing changes; their pairs keep their state (see UpdatePairs).
    if (!object0->isActive() && !object1->isActive()) {
      continue;
    }
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      const ColliderId collider0 = state.ColliderOf(object0, point.m_index0);
      const ColliderId collider1 = state.ColliderOf(object1, point.m_index1);
      const ColliderRecord* record0 = state.Collider(collider0);
      const ColliderRecord* record1 = state.Collider(collider1);
      if (record0 == nullptr || record1 == nullptr || collider0 == collider1 ||
          (record0->isTrigger && record1->isTrigger)) {
        continue;
      }
      const bool trigger = record0->isTrigger || record1->isTrigger;
      const btScalar distance = point.getDistance();
      // Bullet's normal points from body 1 toward body 0; the impulse it reports pushes body 0
      // along it.
      const glm::vec3 normalToward0 = ToGlm(point.m_normalWorldOnB);
      const bool firstIs0 = trigger ? record0->isTrigger : collider0 < collider1;
      const PairKey key = firstIs0 ? PairKey{collider0, collider1} : PairKey{collider1, collider0};
      const glm::vec3 impulseOn0 = normalToward0 * point.getAppliedImpulse();
      const glm::vec3 where = ToGlm(firstIs0 ? point.getPositionWorldOnA() : point.getPositionWorldOnB());
      if (trigger) {
        AddPoint(trigger_, key, distance <= 0, distance <= kKeepDistance, glm::vec3(0.0f), where,
                 glm::vec3(0.0f));
      } else {
        const bool touching = point.getAppliedImpulse() > 0 || distance <= kTouchDistance;
        AddPoint(solid_, key, touching, touching || distance <= kKeepDistance,
                 firstIs0 ? impulseOn0 : -impulseOn0, where, firstIs0 ? normalToward0 : -normalToward0);
      }
    }
  }
  UpdatePairs(solid_, false, state, dt);
  UpdatePairs(trigger_, true, state, dt);
}

void ContactTracker::AddPoint(std::map<PairKey, PairState>& pairs, const PairKey& key, bool touching,
                              bool close, const glm::vec3& impulseOnA, const glm::vec3& point,
                              const glm::vec3& normalTowardA) {
  PairState& pair = pairs[key];
  if (!pair.seen || (touching && !pair.touchingNow)) {
    pair.point = point;  // the first touching point of the pair stands for the contact
    pair.normalTowardA = normalTowardA;
  }
  pair.seen = true;
  pair.touchingNow = pair.touchingNow || touching;
  pair.closeNow = pair.closeNow || close;
  pair.impulseOnA += impulseOnA;
}

void ContactTracker::UpdatePairs(std::map<PairKey, PairState>& pairs, bool trigger, const WorldState& state,
                                 btScalar dt) {
  for (auto it = pairs.begin(); it != pairs.end();) {
    const PairKey& key = it->first;
    PairState& pair = it->second;
    // Without points, both sides at rest (Bullet leaves their points alone) still touch. (A pair
    // of resting pieces is asked every sub-step: the objects to ask are looked up again only when
    // the world's membership has changed.)
    bool resting = false;
    if (!pair.seen && pair.touching) {
      if (pair.restMembership != state.membership) {
        pair.restA = state.RestObject(key.a);
        pair.restB = state.RestObject(key.b);
        pair.restMembership = state.membership;
      }
      resting = pair.restA != nullptr && pair.restB != nullptr && !pair.restA->isActive() &&
                !pair.restB->isActive();
    }
    const bool touchingNow = pair.seen ? (pair.touching ? pair.closeNow : pair.touchingNow) : resting;
    if (touchingNow) {
      if (!pair.touching && pair.eventIndex < 0) {
        if (trigger) {
          pair.eventIndex = static_cast<int>(triggers_.size());
          triggers_.push_back(TriggerEvent{state.SideOf(key.a), state.SideOf(key.b)});
        } else {
          pair.eventIndex = static_cast<int>(contacts_.size());
          const float length = glm::length(pair.normalTowardA);
          contacts_.push_back(ContactEvent{state.SideOf(key.a), state.SideOf(key.b), pair.point,
                                           length > 0 ? pair.normalTowardA / length : glm::vec3(0.0f),
                                           glm::vec3(0.0f)});
        }
      }
      pair.touching = true;
      pair.apartFor = 0;
    } else if (pair.touching) {
      pair.apartFor += dt;
      // A pair out of the world or gone ends at once; others after being apart a while.
      const bool gone = state.Collider(key.a) == nullptr || state.Collider(key.b) == nullptr ||
                        !state.IsInWorld(key.a) || !state.IsInWorld(key.b);
      if (gone || pair.apartFor >= kApartTime) {
        pair.touching = false;
      }
    }
    if (!trigger && pair.eventIndex >= 0) {
      contacts_[static_cast<std::size_t>(pair.eventIndex)].impulse += pair.impulseOnA;
    }
    pair.seen = false;
    pair.touchingNow = false;
    pair.closeNow = false;
    pair.impulseOnA = glm::vec3(0.0f);
    if (!pair.touching && pair.eventIndex < 0) {
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
}

void ContactTracker::EndStep() {
  std::sort(contacts_.begin(), contacts_.end(), [](const ContactEvent& left, const ContactEvent& right) {
    return std::tie(left.self.collider, left.other.collider) <
           std::tie(right.self.collider, right.other.collider);
  });
  std::sort(triggers_.begin(), triggers_.end(), [](const TriggerEvent& left, const TriggerEvent& right) {
    return std::tie(left.trigger.collider, left.other.collider) <
           std::tie(right.trigger.collider, right.other.collider);
  });
}

}  // namespace platform::physics::internal
