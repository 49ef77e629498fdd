/*
 * Runs the equipment screen: the arrows step through one category's catalogue and the use button
 * stores the index on show. itemShow selects the shown index, catalogue and preference key that
 * the handlers work on. Strikers and boards come in through routines that wait for the end of the
 * frame, clone a template and ease it into place; puck sets are cloned at once. The removal
 * helpers also stop a routine still running, so they must come before the next one starts. Leaving
 * through the menu rebuilds the table from the stored choices.
 */
#include "meta/shop_manager.hpp"

#include <spdlog/spdlog.h>

#include <charconv>
#include <glm/gtc/quaternion.hpp>

#include "match/tags.hpp"
#include "match/turn_camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/text_label.hpp"
#include "record/leader_board_script.hpp"

namespace meta {

using platform::Object;
namespace tags = match::tags;

namespace {

/// The share of the distance left that a display move closes each frame.
constexpr float kApproach = 0.2f;
/// Degrees a striker on display turns each frame about the vertical.
constexpr float kSpinPerFrame = 4.0f;
/// Height above its resting place from which a board is dropped (world units).
constexpr float kBoardDrop = 3.0f;
/// Distances below which a move snaps onto its target (world units).
constexpr float kStrikerSnap = 0.01f;
constexpr float kBoardSnap = 0.05f;

void SetShown(const platform::Ref<Object>& ref, bool shown) {
  if (Object* object = ref.Get())
    object->SetActive(shown);
}

}  // namespace

std::string ShopManager::DetailsNumber(float value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
  return std::string(text, written.ptr);
}

std::string ShopManager::BoardDetails(const match::BoardFeatures& features, bool capitalised) {
  return "Dimension: " + features.boardDimen + (capitalised ? "\nPocket Diameter: " : "\nPocket diameter: ") +
         DetailsNumber(features.pocketDiameter) +
         (capitalised ? " cm\nEstimated Difficulty: " : " cm\nEstimated difficulty: ") + features.difficulty +
         "\nScore bonus: x" + DetailsNumber(features.scoreBonus);
}

// The tag may sit on a child, such as a collider, so the search climbs from the tagged object to
// the nearest one with a mesh renderer, which may be the tagged object itself. Null when nothing
// is tagged or nothing on the way up has a renderer.
Object* ShopManager::StrikerOnDisplay(platform::Scene& scene) {
  for (Object* object = scene.FindWithTag(tags::kStriker); object != nullptr; object = object->Parent()) {
    if (object->GetComponent<platform::render::MeshRenderer>() != nullptr)
      return object;
  }
  return nullptr;
}

// Checks the stored index against the catalogue without correcting the store. With an empty
// catalogue it still returns 0, which is no valid index then, so callers must check for that
// before indexing.
int ShopManager::StoredIndex(record::IntPrefKey key, size_t count) const {
  const platform::Prefs* prefs = GetEngine().FindService<platform::Prefs>();
  const int stored = prefs != nullptr ? record::GetPref(*prefs, key) : key.defaultValue;
  if (stored < 0 || static_cast<size_t>(stored) >= count) {
    // The upper bound is printed as 0 for an empty catalogue, because count - 1 would wrap round
    // in size_t.
    spdlog::warn(
        "the stored \"{}\" ({}) is no entry of the catalogue (0 to {}); the equipment screen shows the first",
        key.name, stored, count == 0 ? 0 : count - 1);
    return 0;
  }
  return stored;
}

void ShopManager::OnEnable() {
  record::LeaderBoardScript::SubmitString(GetEngine(), "VISITING SHOP");
  itemShow = kBoards;
  RemoveStrikerOnDisplay();
  RemoveTagged(tags::kDummyStriker);
  RemoveTagged(tags::kAllPucks);
  // A screen left while a board was dropping has its details hidden: show them again.
  SetShown(specParent, true);
  // The label names the category that the next press brings, not the current one: with boards on
  // show it offers the strikers.
  if (Object* label = categoryText.Get()) {
    if (auto* text = label->GetComponent<platform::ui::TextLabel>())
      text->text = kStrikersLabel;
  }
  shownCarromBoard = StoredIndex(record::kMyCarromBoard, allCarromBoards.size());
  UpdateStatus(shownCarromBoard, record::kMyCarromBoard);
  WriteBoardDetails(true);
  shownStriker = StoredIndex(record::kMyStriker, allStrikers.size());
  shownPuckSet = StoredIndex(record::kMyPuckSet, puckSets.size());
}

void ShopManager::OnClickBoard(platform::ui::TextLabel& txt) {
  // The categories go round in a ring: boards, strikers, puck sets, boards. Each case sets
  // itemShow first, then names the category that follows the new one. The board stays in the scene
  // throughout, so coming back to it needs no clone.
  switch (itemShow) {
    case kBoards:
      itemShow = kStrikers;
      txt.text = kPuckSetsLabel;
      WriteDetails(kStrikerDetails);
      OnClickStriker();
      break;
    case kStrikers:
      itemShow = kPuckSets;
      txt.text = kBoardsLabel;
      WriteDetails(kPuckSetDetails);
      OnClickPuckSet();
      break;
    default:
      itemShow = kBoards;
      txt.text = kStrikersLabel;
      RemoveTagged(tags::kAllPucks);
      WriteBoardDetails(false);
      UpdateStatus(shownCarromBoard, record::kMyCarromBoard);
      break;
  }
}

void ShopManager::OnClickStriker() {
  // Must come before StartStrikerAnimation: it stops whatever strikerAnimation_ holds, and
  // afterwards that would be the new routine.
  RemoveStrikerOnDisplay();
  UpdateStatus(shownStriker, record::kMyStriker);
  StartStrikerAnimation();
}

void ShopManager::OnClickPuckSet() {
  RemoveStrikerOnDisplay();
  // The old set goes before the new one is cloned, because both carry the same tag and a later
  // lookup could pick the wrong one.
  RemoveTagged(tags::kAllPucks);
  UpdateStatus(shownPuckSet, record::kMyPuckSet);
  if (shownPuckSet >= 0 && static_cast<size_t>(shownPuckSet) < puckSets.size())
    GetScene().Clone(puckSets[static_cast<size_t>(shownPuckSet)]);
}

void ShopManager::OnClickLeftArrow() {
  Browse(-1);
}

void ShopManager::OnClickRightArrow() {
  Browse(+1);
}

void ShopManager::Browse(int step) {
  // In the striker and puck-set categories the spin stops first, also at either end.
  if (itemShow != kBoards)
    StopStrikerRotate();
  // A reference, so the assignment further down updates the member that the switch then reads.
  int& shown = itemShow == kBoards ? shownCarromBoard : itemShow == kStrikers ? shownStriker : shownPuckSet;
  const size_t count = itemShow == kBoards     ? allCarromBoards.size()
                       : itemShow == kStrikers ? allStrikers.size()
                                               : puckSets.size();
  const int next = shown + step;
  // Browsing does not wrap: a left step from index 0 gives -1 and leaves everything as it is. An
  // empty catalogue ends here too, so the indexing below stays in range.
  if (next < 0 || static_cast<size_t>(next) >= count)
    return;
  SetShown(specParent, false);
  SetShown(specParent, true);
  shown = next;
  switch (itemShow) {
    case kBoards:
      // Stops a pending drop as well, so it has to precede StartBoardAnimation.
      RemoveTagged(tags::kFullBoard);
      StartBoardAnimation();
      UpdateStatus(shownCarromBoard, record::kMyCarromBoard);
      break;
    case kStrikers:
      RemoveStrikerOnDisplay();
      StartStrikerAnimation();
      UpdateStatus(shownStriker, record::kMyStriker);
      break;
    default:
      RemoveTagged(tags::kAllPucks);
      GetScene().Clone(puckSets[static_cast<size_t>(shownPuckSet)]);
      UpdateStatus(shownPuckSet, record::kMyPuckSet);
      break;
  }
}

void ShopManager::OnClickUseButton() {
  platform::Prefs* prefs = GetEngine().FindService<platform::Prefs>();
  if (prefs == nullptr) {
    spdlog::error("the equipment screen cannot store a choice without the preferences store");
    return;
  }
  // The key and the shown index below must be chosen by the same category, or one category's index
  // would be stored under another's key.
  const record::IntPrefKey key = itemShow == kBoards     ? record::kMyCarromBoard
                                 : itemShow == kStrikers ? record::kMyStriker
                                                         : record::kMyPuckSet;
  const int shown = itemShow == kBoards     ? shownCarromBoard
                    : itemShow == kStrikers ? shownStriker
                                            : shownPuckSet;
  if (!record::SetPref(*prefs, key, shown))
    return;  // logged by the store; the screen still offers the use button
  SetShown(useButton, false);
  SetStatusLabel(kActive);
}

void ShopManager::OnClickMenu() {
  platform::Scene& scene = GetScene();
  // All three are checked before anything is removed, so a failure leaves the table whole.
  // StoredIndex returns 0 for an empty catalogue, which could not be used as an index below.
  if (allCarromBoards.empty() || allStrikers.empty() || puckSets.empty()) {
    spdlog::error("the equipment screen's catalogues are not set; the table is left as it is");
    return;
  }
  RemoveTagged(tags::kFullBoard);
  // The stored index is used, not the shown one, so an item that was browsed but not taken into
  // use does not reach the table.
  scene.Clone(
      allCarromBoards[static_cast<size_t>(StoredIndex(record::kMyCarromBoard, allCarromBoards.size()))]);
  RemoveTagged(tags::kAllPucks);
  scene.Clone(puckSets[static_cast<size_t>(StoredIndex(record::kMyPuckSet, puckSets.size()))]);
  // The display striker goes before the playing one is cloned, since the lookup by tag could
  // otherwise find the new one.
  RemoveStrikerOnDisplay();
  const platform::Template& striker =
      allStrikers[static_cast<size_t>(StoredIndex(record::kMyStriker, allStrikers.size()))];
  scene.Clone(striker);
  match::TurnCamera::MakeDummyStriker(scene, striker);
  StopStrikerRotate();
}

void ShopManager::RemoveStrikerOnDisplay() {
  // A routine still waiting for the end of the frame has not cloned its striker yet. Left running,
  // it would put one in after this removal.
  if (strikerAnimation_) {
    StopRoutine(strikerAnimation_);
    strikerAnimation_ = {};
  }
  if (Object* striker = StrikerOnDisplay(GetScene()))
    striker->Remove();
}

void ShopManager::RemoveTagged(std::string_view tag) {
  if (tag == tags::kFullBoard && boardAnimation_) {
    // A board still waiting to be dropped would come after the one shown next.
    StopRoutine(boardAnimation_);
    boardAnimation_ = {};
  }
  // Removes one object per call, the one the scene finds for the tag.
  if (Object* object = GetScene().FindWithTag(tag))
    object->Remove();
}

void ShopManager::StopStrikerRotate() {
  if (strikerRotate) {
    StopRoutine(strikerRotate);
    strikerRotate = {};
  }
}

void ShopManager::StartStrikerAnimation() {
  if (shownStriker < 0 || static_cast<size_t>(shownStriker) >= allStrikers.size())
    return;
  strikerAnimation_ = StartRoutine(StrikerAnimation(allStrikers[static_cast<size_t>(shownStriker)]));
}

void ShopManager::StartBoardAnimation() {
  if (shownCarromBoard < 0 || static_cast<size_t>(shownCarromBoard) >= allCarromBoards.size())
    return;
  boardAnimation_ =
      StartRoutine(CarromBoardAnimation(allCarromBoards[static_cast<size_t>(shownCarromBoard)]));
}

void ShopManager::UpdateStatus(int shown, record::IntPrefKey key) {
  const platform::Prefs* prefs = GetEngine().FindService<platform::Prefs>();
  // Compares with the raw stored value, not the corrected index. If 9 is stored for a catalogue of
  // five, entry 0 is shown and still offered for use, because 0 is not 9.
  const bool inUse = prefs != nullptr && shown == record::GetPref(*prefs, key);
  SetShown(useButton, !inUse);
  SetStatusLabel(inUse ? kActive : kAvailable);
}

void ShopManager::SetStatusLabel(std::string_view text) {
  Object* object = statusText.Get();
  if (auto* label = object != nullptr ? object->GetComponent<platform::ui::TextLabel>() : nullptr)
    label->text = text;
}

void ShopManager::WriteDetails(std::string_view text) {
  Object* object = specTxt.Get();
  if (auto* label = object != nullptr ? object->GetComponent<platform::ui::TextLabel>() : nullptr)
    label->text = text;
}

void ShopManager::WriteBoardDetails(bool capitalised) {
  Object* board = GetScene().FindWithTag(tags::kFullBoard);
  const auto* features = board != nullptr ? board->GetComponent<match::BoardFeatures>() : nullptr;
  // With no board in the scene, or a board without features, the details text keeps what it had.
  if (features != nullptr)
    WriteDetails(BoardDetails(*features, capitalised));
}

// The template is taken by value so that the routine holds its own through every wait, independent
// of the catalogue entry it came from.
platform::Routine ShopManager::StrikerAnimation(platform::Template gm1) {
  // The striker removed by the press is taken away at the end of this frame, with the new one put in.
  co_await platform::EndOfFrame();
  Object& clone =
      GetScene().Clone(gm1, glm::vec3(0.0f), glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
  // The loop below sets the position itself; gravity would pull the striker away between steps.
  if (auto* body = clone.GetComponent<platform::RigidBody>()) {
    body->SetUseGravity(false);
  }
  clone.GetTransform().SetLocalScale(glm::vec3(2.0f));
  for (platform::Collider* collider : clone.GetComponentsInChildren<platform::Collider>(true))
    collider->SetEnabled(false);
  const platform::Ref<Object> shown = clone.SelfRef();
  glm::vec3 current(0.0f);
  // The spin has its own handle and outlives the rise. RemoveStrikerOnDisplay stops just the rise;
  // the spin ends by itself once its striker is gone, or through StopStrikerRotate.
  strikerRotate = StartRoutine(RotateStriker());
  co_await platform::EndOfFrame();
  for (;;) {
    // Fetched anew after each wait, since the striker may have been removed in the meantime.
    Object* striker = shown.Get();
    if (striker == nullptr)
      co_return;
    current += (kStrikerRise - current) * kApproach;
    // Each step covers a fifth of what is left, so the distance shrinks without reaching zero; the
    // snap is what ends the routine.
    if (glm::distance(current, kStrikerRise) < kStrikerSnap) {
      striker->GetTransform().SetPosition(kStrikerRise);
      co_return;
    }
    striker->GetTransform().SetPosition(current);
    co_await platform::EndOfFrame();
  }
}

platform::Routine ShopManager::RotateStriker() {
  // The striker put in at the end of this frame is found from the next end of frame on.
  co_await platform::EndOfFrame();
  Object* found = StrikerOnDisplay(GetScene());
  const platform::Ref<Object> shown = found != nullptr ? found->SelfRef() : platform::Ref<Object>{};
  for (;;) {
    Object* striker = shown.Get();
    if (striker == nullptr)
      co_return;  // removed: nothing more to turn
    // Turns about the world's vertical, because the clone was tipped by 90 degrees and its own Y
    // axis lies flat. At 4 degrees a frame, a full turn takes 90 frames.
    striker->GetTransform().RotateWorld(glm::vec3(0.0f, 1.0f, 0.0f), kSpinPerFrame);
    co_await platform::EndOfFrame();
  }
}

platform::Routine ShopManager::CarromBoardAnimation(platform::Template gm1) {
  // Hidden until the new board's text is written, so the old details do not stand beside it.
  // OnEnable shows them again if the routine is cut short.
  SetShown(specParent, false);
  co_await platform::EndOfFrame();
  Object& clone = GetScene().Clone(gm1);
  const auto* features = clone.GetComponent<match::BoardFeatures>();
  // A board's features carry its resting place; without them the template's own position serves.
  const glm::vec3 target = features != nullptr ? features->boardPos : gm1.position;
  glm::vec3 current = target + glm::vec3(0.0f, kBoardDrop, 0.0f);
  clone.GetTransform().SetPositionAndRotation(current, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (features != nullptr)
    WriteDetails(BoardDetails(*features, false));
  SetShown(specParent, true);
  const platform::Ref<Object> shown = clone.SelfRef();
  co_await platform::EndOfFrame();
  for (;;) {
    Object* board = shown.Get();
    if (board == nullptr)
      co_return;
    // The remaining height falls to four fifths each frame: 3, 2.4, 1.92 and so on. The 19th step
    // brings it to about 0.043, below kBoardSnap, and the board is set exactly on its target.
    current += (target - current) * kApproach;
    if (glm::distance(current, target) < kBoardSnap) {
      board->GetTransform().SetPosition(target);
      co_return;
    }
    board->GetTransform().SetPosition(current);
    co_await platform::EndOfFrame();
  }
}

}  // namespace meta
