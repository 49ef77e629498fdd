#include "match/pucks_on_board.hpp"

#include "match/game_manager.hpp"
#include "match/tags.hpp"
#include "platform/physics_scene/rigid_body.hpp"

namespace match {

PucksOnBoard CountPucksOnBoard(const GameManager& manager) {
  PucksOnBoard count;
  for (const platform::RigidBody* puck : manager.PuckBodies(false)) {
    const platform::Object& object = puck->GetObject();
    if (object.HasTag(tags::kWhitePuck))
      ++count.white;
    if (object.HasTag(tags::kBlackPuck))
      ++count.black;
    if (object.HasTag(tags::kRedPuck))
      ++count.red;
  }
  return count;
}

}  // namespace match
