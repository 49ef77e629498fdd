#pragma once

// Follows which pairs of colliders touch from one sub-step to the next and turns that into the
// events of a step: contacts begun (with the impulse of each sub-step added up) and trigger
// entries. It reads Bullet's contact manifolds after every sub-step, since the impulses there are
// those of the last sub-step only.

#include <btBulletDynamicsCommon.h>

#include <compare>
#include <map>
#include <vector>

#include "platform/physics/physics_types.hpp"

namespace platform::physics::internal {

struct WorldState;

class ContactTracker {
 public:
  /// Clears the previous step's events.
  void BeginStep();
  /// Reads the manifolds after one sub-step.
  void GatherSubStep(btDispatcher& dispatcher, const WorldState& state);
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
  /// One contact point of a sub-step, oriented so that `key.a` is the first side.
  struct Sample {
    PairKey key;
    bool trigger = false;
    bool touching = false;  // begins (or keeps) a contact
    bool close = false;     // keeps an existing contact
    glm::vec3 impulseOnA{0.0f};
    glm::vec3 point{0.0f};
    glm::vec3 normalTowardA{0.0f};
  };
  struct PairState {
    bool touching = false;
    bool seen = false;
    int eventIndex = -1;  // into this step's events, once the pair has begun in it
  };

  void ApplySolid(const PairKey& key, const Sample& merged, const WorldState& state);
  void ApplyTrigger(const PairKey& key, const Sample& merged, const WorldState& state);

  std::vector<Sample> samples_;
  std::map<PairKey, PairState> solid_;
  std::map<PairKey, PairState> trigger_;
  std::vector<ContactEvent> contacts_;
  std::vector<TriggerEvent> triggers_;
};

}  // namespace platform::physics::internal
