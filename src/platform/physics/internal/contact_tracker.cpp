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

void ContactTracker::GatherSubStep(btDispatcher& dispatcher, const WorldState& state) {
  samples_.clear();
  const int manifoldCount = dispatcher.getNumManifolds();
  for (int m = 0; m < manifoldCount; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const btCollisionObject* object0 = manifold->getBody0();
    const btCollisionObject* object1 = manifold->getBody1();
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      const ColliderId collider0 = state.ColliderOf(object0, point.m_index0);
      const ColliderId collider1 = state.ColliderOf(object1, point.m_index1);
      const ColliderRecord* record0 = state.Collider(collider0);
      const ColliderRecord* record1 = state.Collider(collider1);
      if (record0 == nullptr || record1 == nullptr || collider0 == collider1) {
        continue;
      }
      Sample sample;
      sample.trigger = record0->isTrigger || record1->isTrigger;
      if (sample.trigger && record0->isTrigger && record1->isTrigger) {
        continue;
      }
      const btScalar distance = point.getDistance();
      // Bullet's normal points from body 1 toward body 0; the impulse it reports pushes body 0
      // along it.
      const glm::vec3 normalToward0 = ToGlm(point.m_normalWorldOnB);
      bool firstIs0 = false;
      if (sample.trigger) {
        firstIs0 = record0->isTrigger;
        sample.touching = distance <= 0;
        sample.close = distance <= kKeepDistance;
      } else {
        firstIs0 = collider0 < collider1;
        sample.touching = point.getAppliedImpulse() > 0 || distance <= kTouchDistance;
        sample.close = sample.touching || distance <= kKeepDistance;
      }
      sample.key = firstIs0 ? PairKey{collider0, collider1} : PairKey{collider1, collider0};
      const glm::vec3 impulseOn0 = normalToward0 * point.getAppliedImpulse();
      sample.impulseOnA = firstIs0 ? impulseOn0 : -impulseOn0;
      sample.normalTowardA = firstIs0 ? normalToward0 : -normalToward0;
      sample.point = ToGlm(firstIs0 ? point.getPositionWorldOnA() : point.getPositionWorldOnB());
      samples_.push_back(sample);
    }
  }

  for (auto& [key, pair] : solid_) {
    pair.seen = false;
  }
  for (auto& [key, pair] : trigger_) {
    pair.seen = false;
  }

  // Merge the points of each pair (stable, so the first touching point of a pair is kept).
  std::stable_sort(samples_.begin(), samples_.end(), [](const Sample& left, const Sample& right) {
    return std::tie(left.trigger, left.key) < std::tie(right.trigger, right.key);
  });
  for (std::size_t i = 0; i < samples_.size();) {
    Sample merged = samples_[i];
    std::size_t j = i + 1;
    for (; j < samples_.size() && samples_[j].trigger == merged.trigger && samples_[j].key == merged.key; ++j) {
      const Sample& next = samples_[j];
      if (next.touching && !merged.touching) {
        merged.point = next.point;
        merged.normalTowardA = next.normalTowardA;
      }
      merged.touching = merged.touching || next.touching;
      merged.close = merged.close || next.close;
      merged.impulseOnA += next.impulseOnA;
    }
    if (merged.trigger) {
      ApplyTrigger(merged.key, merged, state);
    } else {
      ApplySolid(merged.key, merged, state);
    }
    i = j;
  }

  // Pairs Bullet no longer reports have separated; forget those with nothing left to report.
  for (auto* pairs : {&solid_, &trigger_}) {
    for (auto it = pairs->begin(); it != pairs->end();) {
      if (!it->second.seen) {
        it->second.touching = false;
      }
      if (!it->second.touching && it->second.eventIndex < 0) {
        it = pairs->erase(it);
      } else {
        ++it;
      }
    }
  }
}

void ContactTracker::ApplySolid(const PairKey& key, const Sample& merged, const WorldState& state) {
  PairState& pair = solid_[key];
  pair.seen = true;
  if (merged.touching && !pair.touching) {
    pair.touching = true;
    if (pair.eventIndex < 0) {
      pair.eventIndex = static_cast<int>(contacts_.size());
      contacts_.push_back(ContactEvent{state.SideOf(key.a), state.SideOf(key.b), merged.point,
                                       glm::length(merged.normalTowardA) > 0 ? glm::normalize(merged.normalTowardA)
                                                                              : glm::vec3(0.0f),
                                       glm::vec3(0.0f)});
    }
  } else if (pair.touching && !merged.close) {
    pair.touching = false;
  }
  if (pair.eventIndex >= 0) {
    contacts_[static_cast<std::size_t>(pair.eventIndex)].impulse += merged.impulseOnA;
  }
}

void ContactTracker::ApplyTrigger(const PairKey& key, const Sample& merged, const WorldState& state) {
  PairState& pair = trigger_[key];
  pair.seen = true;
  if (merged.touching && !pair.touching) {
    pair.touching = true;
    if (pair.eventIndex < 0) {
      pair.eventIndex = static_cast<int>(triggers_.size());
      triggers_.push_back(TriggerEvent{state.SideOf(key.a), state.SideOf(key.b)});
    }
  } else if (pair.touching && !merged.close) {
    pair.touching = false;
  }
}

void ContactTracker::EndStep() {
  std::sort(contacts_.begin(), contacts_.end(), [](const ContactEvent& left, const ContactEvent& right) {
    return std::tie(left.self.collider, left.other.collider) < std::tie(right.self.collider, right.other.collider);
  });
  std::sort(triggers_.begin(), triggers_.end(), [](const TriggerEvent& left, const TriggerEvent& right) {
    return std::tie(left.trigger.collider, left.other.collider) <
           std::tie(right.trigger.collider, right.other.collider);
  });
}

}  // namespace platform::physics::internal
