/*
 * Starts a match and drives its frames. Start runs BeginMatch, which collects the objects of the
 * screen, the puck set and the board by tag, then Toss gives out the colours, sets the first side
 * and places that side's striker. Update runs FrameStep, which at normal time scale turns the aim
 * line and then handles touches. The side to play is kept in turn, which must be set before
 * TossComplete reads it. Services are looked up in the engine at each use, and the observer may be
 * absent.
 */
#include "match/game_manager.hpp"

#include <spdlog/spdlog.h>

#include "match/match_observer.hpp"
#include "match/striker_features.hpp"
#include "match/striker_refs.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/object_walk.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/ui/text_label.hpp"
#include "record/leader_board_script.hpp"
#include "record/pref_keys.hpp"

namespace match {

using platform::Object;
using platform::Ref;

// ---- Services and lookups ------------------------------------------------------------------

platform::Prefs& GameManager::Prefs() const {
  // Dereferenced right after the assert, so the store must be registered before BeginMatch, which
  // reads the score through it.
  platform::Prefs* prefs = GetEngine().FindService<platform::Prefs>();
  assert(prefs != nullptr && "GameManager needs the preferences store as an engine service");
  return *prefs;
}

platform::PhysicsSystem& GameManager::Physics() const {
  platform::PhysicsSystem* physics = GetEngine().FindService<platform::PhysicsSystem>();
  assert(physics != nullptr && "GameManager needs the physics system as an engine service");
  return *physics;
}

MatchObserver* GameManager::Observer() const {
  return GetEngine().FindService<MatchObserver>();
}

platform::Collider* GameManager::StrikerCollider() const {
  return FindStrikerCollider(GetObject());
}

std::vector<platform::RigidBody*> GameManager::PuckBodies(bool includeInactive) const {
  // The handle is resolved on each call, so a puck set that is gone gives an empty list.
  Object* pucks = allPucks.Get();
  if (pucks == nullptr)
    return {};
  return pucks->GetComponentsInChildren<platform::RigidBody>(includeInactive);
}

bool GameManager::HasTag(const std::vector<std::string>& list, std::string_view tag) const {
  for (const std::string& entry : list) {
    if (entry == tag)
      return true;
  }
  return false;
}

void GameManager::SendUsage(const std::string& text) {
  record::LeaderBoardScript::SubmitString(GetEngine(), text);
}

void GameManager::NoteTurn() {
  if (MatchObserver* observer = Observer())
    observer->OnTurn(turn, previousTurn);
}

// ---- Lifecycle -------------------------------------------------------------------------------

void GameManager::Start() {
  BeginMatch();
}

void GameManager::Update() {
  FrameStep();
}

void GameManager::FrameStep() {
  // At normal speed only: while paused (or slowed) the aim line and the gestures stand still.
  if (GetEngine().TimeScale() != 1.0f) {
    // Set on every skipped frame, with or without a finger down, so the first frame at normal
    // speed always makes the check below.
    touchesFromPause_ = true;
    return;
  }
  // Comes before the touch check, so the aim line moves again at once, even while a finger left
  // from the pause still holds back the gestures.
  ShowStrikerDirection(2);
  // A finger that was down during a pause is not the match's, even once the game goes on: the
  // gestures start again from the first frame with no finger down, so nothing done while paused
  // (a drag, a pinch begun on the pause screen) moves the table after it.
  if (touchesFromPause_) {
    // Without an input service there are no fingers to wait for, and the flag clears at once.
    const auto* input = GetEngine().FindService<platform::input::Input>();
    if (input != nullptr && input->TouchCount() > 0)
      return;
    touchesFromPause_ = false;
  }
  TouchManager();
}

// ---- Entries of the shared controls ---------------------------------------------------------

void GameManager::StrikeFromSlider() {
  // Other controllers on the striker hear the same release; without this test each of them would
  // strike.
  if (IsRunning())
    PlayerStrike();
}

void GameManager::PlayAgainFromPanel() {
  if (IsRunning())
    OnClickPlayAgain();
}

// ---- Activation and toss -------------------------------------------------------------------

void GameManager::BeginMatch() {
  platform::Scene& scene = GetScene();
  // The match screen's references.
  if (Object* refsObject = scene.FindWithTag(tags::kDummyStrikerRefs)) {
    if (auto* refs = refsObject->GetComponent<StrikerRefs>()) {
      strf = refs->SelfRef<StrikerRefs>();
      speedSlider = refs->speedSlider;
      gameOverTitle = refs->gameOverTitle;
      gameOverPanel = refs->gameOverPanel;
      gameOverunderline = refs->gameOverunderline;
      gameOverScore = refs->gameOverScore;
      gameOverRank = refs->gameOverRank;
      // The striker's picture on the slider's handle.
      if (auto* handle = refs->sliderHandle.Get()) {
        if (auto* features = GetObject().GetComponentInParent<StrikerFeatures>())
          handle->sprite = features->img;
      }
    }
  }
  // The dummy striker the opponent's search uses, and the puck set.
  if (Object* dummy = scene.FindWithTag(tags::kDummyStriker)) {
    // Keeps the object that carries the body, which may be a parent of the tagged one.
    if (auto* body = dummy->GetComponentInParent<platform::RigidBody>())
      dummyStriker = body->GetObject().SelfRef();
  }
  if (Object* pucks = scene.FindWithTag(tags::kAllPucks))
    allPucks = pucks->SelfRef();
  // The cumulative score as the match begins, the aim line's arrows, and the aim line itself.
  score = record::GetPref(Prefs(), record::kTarravelScore);
  SetArrowLength();
  if (auto* line = GetObject().GetComponentInChildren<platform::render::LineRenderer>(true)) {
    strikerDir = line->GetObject().SelfRef();
  }
  // The board's parts, by tag, depth-first over its active descendants.
  Object* board = scene.FindWithTag(tags::kFullBoard);
  // Returning here skips the toss as well: no side gets the turn and no striker is placed.
  if (board == nullptr) {
    spdlog::error("BeginMatch: no board (tag \"FullBoard\") in the scene; the table templates are broken");
    return;
  }
  carromBoard = board->SelfRef();
  size_t boundaryEntry = 0;
  int cameraControl = 0;
  // The position in the walk picks the field, not a name: the third control found becomes
  // followStriker. Reordering the controls in the board template would swap their roles.
  Ref<Object>* const cameraFields[] = {&dummyCamera, &zoomController, &followStriker, &verticalMovement,
                                       &verticalMovement2};
  // Inactive parts are not visited, so their fields keep the value they had.
  platform::ForEachActiveInTree(*board, [&](Object& object) {
    const std::string& tag = object.Tag();
    if (tag == tags::kPlayingSurface) {
      mainBoard = object.SelfRef();
    } else if (tag == tags::kBoardThickness) {
      boardBottom = object.SelfRef();
    } else if (tag == tags::kPlayerRegion) {
      playerRegion = object.SelfRef();
      // Saved now because playerRegion later moves with the dragged striker.
      orgPlayerRegion = object.GetTransform().Position();
    } else if (tag == tags::kBotRegion) {
      botRegion = object.SelfRef();
    } else if (tag == tags::kBoundaries) {
      platform::ForEachActiveInTree(object, [&](Object& end) {
        // Leaves out the group object itself, so only what lies under it counts as a baseline end.
        // The first found goes to [0] and the second to [1], so their order in the template must
        // match the lower and higher x.
        if (!end.HasTag(tags::kBoundaries)) {
          if (boundaryEntry < boundaries.size()) {
            boundaries[boundaryEntry] = end.SelfRef();
          } else {
            spdlog::error(
                "BeginMatch: more than two baseline ends under \"Boundaries\"; the board template is broken");
          }
          ++boundaryEntry;
        }
      });
    } else if (tag == tags::kDummyPockets) {
      dummyPockets = object.SelfRef();
    } else if (tag == tags::kCameraControls) {
      platform::ForEachActiveInTree(object, [&](Object& control) {
        if (!control.HasTag(tags::kCameraControls)) {
          // A sixth control or later is counted but not stored, which keeps the index within the
          // array.
          if (cameraControl < 5)
            *cameraFields[cameraControl] = control.SelfRef();
          ++cameraControl;
        }
      });
    }
  });
  // Everything is found: the toss starts the first board.
  Toss();
}

void GameManager::Toss() {
  // A draw of 1 gives the opponent the toss. The comparisons of winner with kBotTurn below compare
  // pointers, which works because winner is set from that same constant; a text from elsewhere
  // would need a string comparison.
  const char* winner = GetEngine().GetRandom().Range(0, 2) == 1 ? kBotTurn : kPlayerTurn;
  // Started and not waited for: the colours, the turn and the placement follow at once while the
  // banner is still showing.
  StartRoutine(ShowGameInfo(winner == kBotTurn ? "OPPONENT WON THE TOSS" : "YOU WON THE TOSS"));
  AssignTossColours(winner);
  SetFirstTurn(winner);
  TossComplete();
}

void GameManager::AssignTossColours(std::string_view winner) {
  const std::string white(tags::kWhitePuck);
  const std::string black(tags::kBlackPuck);
  const std::string red(tags::kRedPuck);
  const bool playerWon = winner == kPlayerTurn;
  // With winner "BotTurn", the player gets black and red and the opponent white and red.
  playerPucksTag = {playerWon ? white : black, red};
  botPucksTag = {playerWon ? black : white, red};
}

void GameManager::SetFirstTurn(std::string_view side) {
  turn = side;
  previousTurn = turn;
  NoteTurn();
}

void GameManager::TossComplete() {
  // Any other text in turn places no striker.
  if (turn == kPlayerTurn) {
    PlacePlayerStriker();
  } else if (turn == kBotTurn) {
    PlaceBotStriker();
  }
}

// ---- The info banner -----------------------------------------------------------------------

platform::Routine GameManager::ShowGameInfo(std::string st) {
  // The banner belongs to the match screen; keep only a handle across the waits.
  const Ref<StrikerRefs> refs = strf;
  const auto banner = [refs]() -> Object* {
    StrikerRefs* r = refs.Get();
    return r != nullptr ? r->gameInfoText.Get() : nullptr;
  };
  // Waits once for a banner already showing. If one appeared at 0 s and this is asked for at 1 s,
  // the old one hides at 2 s and this one shows from 3 s to 5 s.
  if (Object* shown = banner(); shown != nullptr && shown->ActiveInHierarchy())
    co_await platform::Seconds(2.0f);
  // Reported even when the screen has no banner object.
  if (MatchObserver* observer = Observer())
    observer->OnBanner(st);
  if (Object* object = banner()) {
    // Activated before the label is looked up, as that lookup does not ask for inactive objects.
    object->SetActive(true);
    if (auto* label = object->GetComponentInChildren<platform::ui::TextLabel>())
      label->text = st;
  }
  co_await platform::Seconds(2.0f);
  // Looked up again because the screen may have gone during the wait.
  if (Object* object = banner())
    object->SetActive(false);
}

}  // namespace match
