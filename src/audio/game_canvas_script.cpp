#include "audio/game_canvas_script.hpp"

#include "match/striker_refs.hpp"
#include "match/tags.hpp"
#include "modes/practice_manager.hpp"
#include "platform/core/scene.hpp"

namespace audio {

namespace {

/// Calls `operation` on each mode controller found on or above the object tagged "Striker", in the
/// controllers' fixed order.
template <class Operation>
void OnEveryController(platform::Scene& scene, Operation operation) {
  platform::Object* striker = scene.FindWithTag(match::tags::kStriker);
  if (striker == nullptr) return;
  if (auto* practice = striker->GetComponentInParent<modes::PracticeManager>()) operation(*practice);
}

}  // namespace

void GameCanvasScript::OnSliderPointerUp(float) {
  OnEveryController(GetScene(), [](match::GameManager& controller) { controller.PlayerStrike(); });
}

void GameCanvasScript::OnClickPlayAgain() {
  // The panel goes away as the pucks are racked again.
  if (platform::Object* refsObject = GetScene().FindWithTag(match::tags::kDummyStrikerRefs)) {
    if (auto* refs = refsObject->GetComponent<match::StrikerRefs>()) {
      if (platform::Object* panel = refs->gameOverPanel.Get()) panel->SetActive(false);
    }
  }
  OnEveryController(GetScene(), [](match::GameManager& controller) { controller.OnClickPlayAgain(); });
}

}  // namespace audio
