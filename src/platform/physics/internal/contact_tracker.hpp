#pragma once

// Follows which pairs of colliders touch from one sub-step to the next and turns that into the
// events of a step: contacts begun (with the impulse of each sub-step added up) and trigger
// entries. It reads Bullet's contact manifolds after every sub-step, since the impulses there are
// those of the last sub-step only.

#include <btBulletDynamicsCommon.h>

#include <compare>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "platform/physics/physics_types.hpp"

namespace platform::physics::internal {

struct WorldState;

class ContactTracker {
 public:
  /// Clears the previous step's events.
  void BeginStep();
  /// Reads the manifolds after one sub-step of `dt` seconds.
  void GatherSubStep(btDispatcher& dispatcher, const WorldState& state, btScalar dt);
  /// Puts the step's events in handle order.
  void EndStep();

  [[nodiscard]] const std::vector<ContactEvent>& Contacts() const { return contacts_; }
  [[nodiscard]] const std::vector<TriggerEvent>& Triggers() const { return triggers_; }

 private:
  struct PairKey {
    ColliderId a;
    ColliderId b;
    friend auto operator<=>(const PairKey&, const PairKey&) = default;
  };
  struct PairState {
    bool touching = false;
    btScalar apartFor = 0;  // seconds without touching since the pair last touched
    int eventIndex = -1;    // into this step's events, once the pair has begun in it
    // What this sub-step's contact points say, gathered before the pair is updated.
    bool seen = false;
    bool touchingNow = false;  // begins (or keeps) a contact
    bool closeNow = false;     // keeps an existing contact
    glm::vec3 impulseOnA{0.0f};
    glm::vec3 point{0.0f};
    glm::vec3 normalTowardA{0.0f};
    // The objects whose activation says whether each side rests (WorldState::RestObject), as they
    // were at `restMembership`.
    const btCollisionObject* restA = nullptr;
    const btCollisionObject* restB = nullptr;
    std::uint64_t restMembership = ~std::uint64_t{0};
  };

  /// Folds one contact point into its pair's state for this sub-step.
  void AddPoint(std::map<PairKey, PairState>& pairs, const PairKey& key, bool touching, bool close,
                const glm::vec3& impulseOnA, const glm::vec3& point, const glm::vec3& normalTowardA);
  /// Turns the sub-step's points into begun contacts and entries; forgets pairs that parted.
  void UpdatePairs(std::map<PairKey, PairState>& pairs, bool trigger, const WorldState& state, btScalar dt);

  std::map<PairKey, PairState> solid_;
  std::map<PairKey, PairState> trigger_;
  std::vector<ContactEvent> contacts_;
  std::vector<TriggerEvent> triggers_;
};

}  // namespace platform::physics::internal
