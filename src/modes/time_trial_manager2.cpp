#include "modes/time_trial_manager2.hpp"

#include <fmt/format.h>

#include <cmath>

#include "match/board_features.hpp"
#include "match/match_observer.hpp"
#include "match/pocket_script.hpp"
#include "match/striker_refs.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"
#include "record/leader_board_script.hpp"
#include "record/pref_keys.hpp"

namespace modes {

using match::PocketScript;
using platform::Object;

std::string TimeTrialManager2::ClockText(float seconds) {
  const int a = static_cast<int>(std::ceil(seconds));
  const int minutes = a / 60;
  const int rest = a - 60 * minutes;
  return fmt::format("{}{}:{}{}", a < 600 ? "0" : "", minutes, rest <= 9 ? "0" : "", rest);
}

void TimeTrialManager2::ShowClock(const std::string& text) {
  if (Object* object = timeText.Get()) {
    if (auto* label = object->GetComponentInChildren<platform::ui::TextLabel>(true))
      label->text = text;
  }
  if (text == clockShown_)
    return;
  clockShown_ = text;
  if (match::MatchObserver* observer = Observer())
    observer->OnClock(text);
}

void TimeTrialManager2::ShowTip(bool shown) {
  if (Object* tip = timeTrialTip.Get())
    tip->SetActive(shown);
  if (match::MatchObserver* observer = Observer())
    observer->OnTip(shown);
}

void TimeTrialManager2::BeginMatch() {
  SendUsage("TIME TRIAL STARTING");
  record::AddToCounter(Prefs(), record::kTimeTrialPlayed, 1);
  if (Object* refsObject = GetScene().FindWithTag(match::tags::kDummyStrikerRefs)) {
    if (auto* refs = refsObject->GetComponent<match::StrikerRefs>()) {
      timeInfoImg = refs->timeInfoImg;
      timeText = refs->timeText;
      timeTrialTip = refs->timeTrialTip;
    }
  }
  if (record::GetPref(Prefs(), record::kTimetrialTip) == 0)
    tipRoutine_ = StartRoutine(ShowTimeTrialTip());
  GameManager::BeginMatch();
  if (Object* panel = timeInfoImg.Get())
    panel->SetActive(true);
  // The label never shows another mode's or run's text: the time the run starts with.
  ShowClock(ClockText(time));
}

platform::Routine TimeTrialManager2::ShowTimeTrialTip() {
  ShowTip(true);
  co_await platform::Seconds(kTipSeconds);
  ShowTip(false);
  record::SetPref(Prefs(), record::kTimetrialTip, 1);
  tipRoutine_ = {};
}

void TimeTrialManager2::OnDisable() {
  if (tipRoutine_ && IsRoutineRunning(tipRoutine_)) {
    StopRoutine(tipRoutine_);
    ShowTip(false);
  }
  tipRoutine_ = {};
}

void TimeTrialManager2::Toss() {
  playerPucksTag = {std::string(match::tags::kWhitePuck), std::string(match::tags::kBlackPuck),
                    std::string(match::tags::kRedPuck)};
  SetFirstTurn(match::kPlayerTurn);
  TossComplete();
}

void TimeTrialManager2::StrikerMoved() {
  GameManager::StrikerMoved();
  stopTime = false;
}

void TimeTrialManager2::PlayerStrike() {
  if (!IsRunning())
    return;
  Object* sliderObject = speedSlider.Get();
  auto* slider =
      sliderObject != nullptr ? sliderObject->GetComponentInChildren<platform::ui::Slider>(true) : nullptr;
  if (slider == nullptr || slider->Value() == 0.0f)
    return;
  stopTime = true;
  GameManager::PlayerStrike();
}

void TimeTrialManager2::FrameStep() {
  GameManager::FrameStep();
  // The clock runs only while the player may place and aim: a stroke of any kind (the slider's, or
  // a striker dropped into a pocket) ends that.
  if (stopTime || !moveStriker)
    return;
  time -= GetEngine().GetTime().deltaTime;
  if (time > 0.0f) {
    ShowClock(ClockText(time));
    return;
  }
  // The last frame overshoots by up to its own length; the clock stands at zero, not below it.
  time = 0.0f;
  StartRoutine(ResetCam());
  hasWon = false;
  ShowClock("00:00");
  stopTime = true;
  if (match::MatchObserver* observer = Observer())
    observer->OnBoardDecided();
  BoardComplete();
}

void TimeTrialManager2::AllCoinsStopped() {
  RecordPlayerPocketed();
  if (PocketScript::StrikerPocketed) {
    PocketScript::StrikerPocketed = false;
    StartRoutine(ShowGameInfo("FOUL! STRIKER POCKETED"));
    if (PocketScript::redPuckCount == 1) {
      ReturnRed();
    } else {
      ReturnOwnPuck();  // the first pocketed white or black puck of the set, if any
    }
    ClearShotCounters();
  } else if (turn == match::kPlayerTurn) {
    ClearShotCounters();
  }
  if (IsBoardComplete())
    hasWon = true;
  ContinueOrEndBoard();
}

bool TimeTrialManager2::IsBoardComplete() {
  for (platform::RigidBody* puck : PuckBodies(false)) {
    const Object& object = puck->GetObject();
    if (object.HasTag(match::tags::kWhitePuck) || object.HasTag(match::tags::kBlackPuck) ||
        object.HasTag(match::tags::kRedPuck)) {
      return false;
    }
  }
  return true;
}

void TimeTrialManager2::ShowStrikerDirection(int) {
  GameManager::ShowStrikerDirection(5);
}

void TimeTrialManager2::PucksResetted() {
  time = kRunSeconds;
  moveStriker = true;
  ShowClock(ClockText(time));
  TossComplete();
}

void TimeTrialManager2::CalculateScore() {
  const int t = static_cast<int>(std::ceil(time));
  const auto n = static_cast<int>(PuckBodies(false).size());
  const float bonus = BoardScoreBonus();
  const float value = (2.0f + static_cast<float>(t + 1) * 1.2f + static_cast<float>(20 - n)) * bonus;
  const auto award = static_cast<int>(std::trunc(value));
  record::AddToCounter(Prefs(), record::kTarravelScore, award);
  record::LeaderBoardScript::SubmitLatestScore(GetEngine());
}

void TimeTrialManager2::OnClickPlayAgain() {
  if (!IsRunning())
    return;
  record::AddToCounter(Prefs(), record::kTimeTrialPlayed, 1);
  GameManager::OnClickPlayAgain();
}

void TimeTrialManager2::BoardComplete() {
  SendUsage("TIME TRIAL OVER");
  moveStriker = false;
  if (Object* line = strikerDir.Get())
    line->SetActive(false);
  if (Object* slider = speedSlider.Get())
    slider->SetActive(false);
  record::AddToCounter(Prefs(), hasWon ? record::kTimeTrialWon : record::kTimeTrialLost, 1);
  GameOver(hasWon);
  hasWon = false;
}

}  // namespace modes
