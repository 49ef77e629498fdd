// The controller's operations of the player's controls: each forwards to the ControlsPart on the
// controller's own striker and does nothing (or returns an empty routine) when there is none.

#include "match/controls_part.hpp"
#include "match/game_manager.hpp"
#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"

namespace match {

using platform::Object;

ControlsPart* GameManager::Controls() const {
  return GetObject().GetComponent<ControlsPart>();
}

void GameManager::SetArrowLength() {
  if (ControlsPart* part = Controls())
    part->SetArrowLength(*this);
}

void GameManager::ShowStrikerDirection(int len) {
  if (ControlsPart* part = Controls())
    part->ShowStrikerDirection(*this, len);
}

void GameManager::PlayerStrike() {
  if (ControlsPart* part = Controls())
    part->PlayerStrike(*this);
}

void GameManager::PlayStrikerSound() {
  if (ControlsPart* part = Controls())
    part->PlayStrikerSound(*this);
}

void GameManager::TouchManager() {
  if (ControlsPart* part = Controls())
    part->TouchManager(*this);
}

platform::Routine GameManager::followStrikerMet() {
  ControlsPart* part = Controls();
  return part != nullptr ? part->followStrikerMet(*this) : platform::Routine();
}

platform::Routine GameManager::TranslateCam() {
  ControlsPart* part = Controls();
  return part != nullptr ? part->TranslateCam(*this) : platform::Routine();
}

platform::Routine GameManager::ResetCam() {
  ControlsPart* part = Controls();
  return part != nullptr ? part->ResetCam(*this) : platform::Routine();
}

}  // namespace match
