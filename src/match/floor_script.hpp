#pragma once

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"

namespace platform {
class Collider;
}

namespace match {

/// The floor below the table: it catches pucks that fly off the board, holds them still, and puts
/// them back near the centre once everything has stopped.
class FloorScript : public platform::Component {
 public:
  /// Pucks that landed and wait to be returned, each once, in landing order.
  std::vector<platform::Ref<platform::Collider>> outOfBoardPucks;
  platform::Ref<platform::Object> allPucks;
  platform::Ref<platform::Object> striker;
  bool isWaiting = false;

  /// The return pass (started by name when a puck lands).
  platform::Routine WaitForAllCoinsToStop();
  void resetPuck(platform::Collider& other);

 protected:
  void Start() override;
  void OnContact(const platform::Contact& contact) override;

 private:
  /// The puck set and striker may be replaced (the equipment screen): look them up again when gone.
  void FindTable();
};

}  // namespace match
