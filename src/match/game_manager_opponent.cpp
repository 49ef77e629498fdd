// The controller's side of the opponent's turns and of every stroke's end: the hand-over of a
// finished stroke to the rules, the opponent's operations forwarded to the opponent's part on the
// striker, the striker dropped into a pocket, and the board values the opponent reads.

#include <spdlog/spdlog.h>

#include "match/board_features.hpp"
#include "match/game_manager.hpp"
#include "match/match_observer.hpp"
#include "match/opponent_part.hpp"
#include "match/pocket_script.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/ui/slider.hpp"

namespace match {

using platform::Object;
using platform::physics::Constraints;

namespace {

/// What the opponent's routines give without an opponent on the striker, after saying what is
/// missing: an empty routine, which ends as soon as it is started or awaited.
platform::Routine NoOpponentStroke(const char* operation) {
  spdlog::error(
      "{}: the striker has no opponent part, so the opponent does not play; the striker "
      "template must carry one",
      operation);
  return {};
}

}  // namespace

// ---- The end of every stroke -------------------------------------------------------------------

void GameManager::HandOverStroke() {
  if (MatchObserver* observer = Observer())
    observer->OnStroke(turn);
  StartRoutine(WaitForAllCoinsToStop());
  sweepData2s = {};
  sweepData3s = {};
  primarySweeps = {};
}

// ---- The opponent's operations, played by the part on this striker ----------------------------

OpponentPart* GameManager::Opponent() const {
  return GetObject().GetComponent<OpponentPart>();
}

platform::Routine GameManager::BotBreak() {
  OpponentPart* part = Opponent();
  return part != nullptr ? part->BotBreak(*this) : NoOpponentStroke("BotBreak");
}

platform::Routine GameManager::Sweep() {
  OpponentPart* part = Opponent();
  return part != nullptr ? part->Sweep(*this) : NoOpponentStroke("Sweep");
}

std::optional<bot::SweepData2> GameManager::GetBestShot() const {
  const OpponentPart* part = Opponent();
  return part != nullptr ? part->GetBestShot(*this) : std::nullopt;
}

platform::Routine GameManager::BotStrike(bot::SweepData2 bestShot) {
  OpponentPart* part = Opponent();
  return part != nullptr ? part->BotStrike(*this, std::move(bestShot)) : NoOpponentStroke("BotStrike");
}

platform::Routine GameManager::BotStrike2(bot::SweepData3 bestShot) {
  OpponentPart* part = Opponent();
  return part != nullptr ? part->BotStrike2(*this, std::move(bestShot)) : NoOpponentStroke("BotStrike2");
}

platform::Routine GameManager::PlayScriptedBotStroke(ScriptedStroke stroke) {
  OpponentPart* part = Opponent();
  return part != nullptr ? part->PlayScriptedBotStroke(*this, stroke)
                         : NoOpponentStroke("PlayScriptedBotStroke");
}

// ---- The striker dropped into a pocket ---------------------------------------------------------

glm::vec3 GameManager::PocketDropPoint(int pocket) const {
  // Inside the hole, just above the pocket's sensor plate and below the rails that the hole runs
  // under: a piece put there drops a centimetre onto the plate.
  Object* pockets = dummyPockets.Get();
  Object* board = carromBoard.Get();
  glm::vec3 at{0.0f, kRestHeight, 0.0f};
  if (pockets != nullptr) {
    int index = 0;
    for (platform::Collider* marker : pockets->GetComponentsInChildren<platform::Collider>(true)) {
      if (marker->GetObject().HasTag(tags::kDummyPockets))
        continue;
      if (index++ == pocket) {
        at = marker->GetTransform().Position();
        break;
      }
    }
  }
  if (board != nullptr) {
    const auto sensors = board->GetComponentsInChildren<PocketScript>(true);
    if (pocket >= 0 && static_cast<size_t>(pocket) < sensors.size()) {
      if (auto* plate =
              sensors[static_cast<size_t>(pocket)]->GetObject().GetComponent<platform::Collider>()) {
        at.y = plate->Bounds().max.y + 0.045f;
      }
    }
  }
  return at;
}

void GameManager::DropStrikerIntoPocket(int pocket) {
  platform::RigidBody* striker = StrikerBody();
  if (striker == nullptr)
    return;
  moveStriker = false;
  striker->SetConstraints(Constraints::kFree);
  striker->SetVelocity(glm::vec3(0.0f));
  striker->GetTransform().SetPosition(PocketDropPoint(pocket));
  if (Object* line = strikerDir.Get())
    line->SetActive(false);
  if (Object* slider = speedSlider.Get()) {
    if (auto* control = slider->GetComponentInChildren<platform::ui::Slider>(true))
      control->SetValue(0.0f);
    slider->SetActive(false);
  }
  HandOverStroke();
}

// ---- Board values the opponent reads -----------------------------------------------------------

float GameManager::ForceAccuracy() const {
  if (Object* board = carromBoard.Get()) {
    if (const auto* features = board->GetComponent<BoardFeatures>())
      return features->forceAccuracy;
  }
  return 100.0f;
}

void GameManager::HidePocketMarkersAfterBreak() {
  if (!PocketScript2::isBreakComplete)
    return;
  if (Object* markers = dummyPockets.Get())
    markers->SetActive(false);
}

}  // namespace match
