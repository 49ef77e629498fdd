#include "app/common/tutorial_player.hpp"

#include <iostream>
#include <optional>

#include "app/common/game_queries.hpp"
#include "app/common/game_window.hpp"
#include "app/common/touch_player.hpp"
#include "content/tutorial_screen.hpp"
#include "controls/gesture_scale.hpp"
#include "controls/tutorial_script2.hpp"
#include "match/turn_camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/input/scripted_touches.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/ui/ui_layout.hpp"
#include "record/pref_keys.hpp"

namespace app {

namespace {

constexpr int kFirst = 0;
constexpr int kSecond = 1;
/// Frames a gesture's finger moves, and frames to wait after it (for the camera to glide and the
/// next hint to show, as a player would take in the new instruction).
constexpr int kMoveFrames = 6;
constexpr int kAfterGesture = 30;
/// How far the fingers move in each gesture (layout pixels), all under the gestures' caps a frame.
constexpr float kStrikerDrag = 40.0f;
constexpr float kRackTurn = 40.0f;
constexpr float kViewTurn = 50.0f;
constexpr float kPinchSpread = 15.0f;
/// How far down its track the force slider is pulled: a firm stroke.
constexpr float kPull = 0.6f;
/// The tutorial's gestures: the striker, the rack, the view, the pinch and the stroke.
constexpr int kTutorialGestures = 5;

content::TutorialLayout* Hands(platform::Engine& engine) {
  auto hands = engine.CurrentScene().FindComponents<content::TutorialLayout>();
  return hands.empty() ? nullptr : hands.front();
}

bool MenuUp(platform::Engine& engine) {
  match::TurnCamera* menu = MenuSide(engine);
  platform::Object* canvas = menu != nullptr ? menu->menuCanvas.Get() : nullptr;
  return canvas != nullptr && canvas->ActiveInHierarchy() && !menu->Gliding();
}

}  // namespace

void TutorialPlayer::Step() {
  if (plan_.RunNext())
    return;
  controls::TutorialScript2* tutorial = RunningTutorial(engine_);
  if (tutorial == nullptr) {
    auto* prefs = engine_.FindService<platform::Prefs>();
    if (step_ >= 0) {
      // Played: the scene comes back with the menu, the tutorial stored as seen.
      backOnMenu_ = backOnMenu_ ||
                    (MenuUp(engine_) && prefs != nullptr && record::GetPref(*prefs, record::kTutorial) == 1);
      return;
    }
    if (tappedButton_ || !MenuUp(engine_) || engine_.GetTime().gameTime < 1.5)
      return;  // the opening cover fades before a tap reaches the menu
    platform::Object* button = engine_.CurrentScene().FindByName("TutorialButton");
    auto* input = engine_.FindService<platform::input::Input>();
    if (button == nullptr || input == nullptr || !button->ActiveInHierarchy())
      return;
    if (const auto rect = platform::ui::ScreenRectOf(*button, input->ScreenSize())) {
      plan_.Then([this, at = rect->Centre()] { fingers_.Press(kFirst, at); });
      plan_.Then([this] { fingers_.Release(kFirst); });
      tappedButton_ = true;
    }
    return;
  }
  step_ = tutorial->tutorialCount;
  // A hint up and the camera still: the step waits for its gesture.
  if (tutorial->CurrentHint() && !tutorial->isFollowingStriker)
    PlanGesture(step_);
}

void TutorialPlayer::PlanGesture(int step) {
  content::TutorialLayout* hands = Hands(engine_);
  auto* input = engine_.FindService<platform::input::Input>();
  controls::TutorialScript2* tutorial = RunningTutorial(engine_);
  if (hands == nullptr || input == nullptr || tutorial == nullptr)
    return;
  const float scale = controls::GestureScale(tutorial->speedSlider.Get(), input->ScreenSize());
  const auto target = [&](size_t hand) { return hands->targets[hand]; };
  const auto drag = [&](int finger, glm::vec2 at, glm::vec2 move, int frames) {
    plan_.Then([this, finger, at] { fingers_.Press(finger, at); });
    for (int i = 0; i < frames; ++i)
      plan_.Then([this, finger, move] { fingers_.Move(finger, move); });
    plan_.Then([this, finger] { fingers_.Release(finger); });
  };
  const size_t planned = plan_.Size();
  switch (step) {
    case 0:  // the striker, along the baseline
      if (const auto at = target(0))
        drag(kFirst, *at, {kStrikerDrag * scale, 0.0f}, kMoveFrames / 2);
      break;
    case 1:  // the rack, turned
      if (const auto at = target(1))
        drag(kFirst, *at, {kRackTurn * scale, 0.0f}, kMoveFrames);
      break;
    case 2:  // the view, turned from open board
      if (const auto at = target(2))
        drag(kFirst, *at, {kViewTurn * scale, 0.0f}, kMoveFrames);
      break;
    case 3:  // two fingers, spread apart
      if (const auto left = target(3), right = target(4); left && right) {
        plan_.Then([this, l = *left, r = *right] {
          fingers_.Press(kFirst, l);
          fingers_.Press(kSecond, r);
        });
        for (int i = 0; i < kMoveFrames; ++i) {
          plan_.Then([this, d = kPinchSpread * scale] {
            fingers_.Move(kFirst, {-d, 0.0f});
            fingers_.Move(kSecond, {d, 0.0f});
          });
        }
        plan_.Then([this] {
          fingers_.Release(kFirst);
          fingers_.Release(kSecond);
        });
      }
      break;
    case 4:  // the force slider, pulled down from its knob
      if (const auto at = target(5)) {
        platform::Object* slider = tutorial->speedSlider.Get();
        const auto track =
            slider != nullptr ? platform::ui::ScreenRectOf(*slider, input->ScreenSize()) : std::nullopt;
        if (track)
          drag(kFirst, *at, {0.0f, -kPull * track->Size().y / kMoveFrames}, kMoveFrames);
      }
      break;
    default:
      break;
  }
  if (plan_.Size() == planned)
    return;  // the step's hand is not on the screen yet
  ++gestures_;
  plan_.Wait(kAfterGesture);
}

int RunTutorialDemo(GameWindow& window, const std::string& screenshotPath, const RunLimits& limits,
                    float frameSeconds) {
  platform::input::ScriptedTouches* fingers = window.Script();
  if (fingers == nullptr) {
    std::cerr << "carrom: the demo needs scripted touches\n";
    return 1;
  }
  platform::Engine& engine = window.Engine();
  TutorialPlayer player(engine, *fingers);
  int reported = -1;
  RunDemoFrames(
      window, limits, 600.0, frameSeconds, [&] { return player.BackOnMenu(); }, [&] { player.Step(); },
      [&] {
        if (player.TutorialStep() != reported) {
          reported = player.TutorialStep();
          std::cout << "carrom: tutorial step " << reported << " at " << engine.GetTime().gameTime << " s\n"
                    << std::flush;
        }
      });
  if (!player.BackOnMenu()) {
    std::cerr << "carrom: the tutorial did not come back to the menu (" << engine.GetTime().gameTime
              << " game seconds, at step " << player.TutorialStep() << ")\n";
    return 1;
  }
  // Each hint followed once is enough: a gesture made where a hand points and not taken means the
  // hand points where that gesture does not work.
  if (player.Gestures() != kTutorialGestures) {
    std::cerr << "carrom: the tutorial took " << player.Gestures() << " gestures for its "
              << kTutorialGestures << " steps: a hint points where its gesture does not work\n";
    return 1;
  }
  std::cout << "carrom: the tutorial is over and the menu is back after " << engine.GetTime().gameTime
            << " game seconds, " << player.Gestures() << " gestures\n";
  return WriteDemoPicture(window, frameSeconds, screenshotPath) ? 0 : 1;
}

bool BringToTutorialStep(GameWindow& window, int step) {
  platform::input::ScriptedTouches* fingers = window.Script();
  if (fingers == nullptr) {
    std::cerr << "carrom: the tutorial's steps need scripted touches\n";
    return false;
  }
  platform::Engine& engine = window.Engine();
  window.SetDrawing(false);
  TutorialPlayer player(engine, *fingers);
  const double until = engine.GetTime().gameTime + 120.0;
  while (engine.GetTime().gameTime < until) {
    controls::TutorialScript2* tutorial = RunningTutorial(engine);
    // The step's hint as a player sees it before making the gesture (the hands placed and pressing),
    // or a moment after the stroke, the pucks scattering.
    if (tutorial != nullptr && tutorial->tutorialCount == step &&
        (tutorial->CurrentHint() || step == controls::TutorialScript2::kStrokePlayed)) {
      for (int i = 0; i < 20; ++i)
        window.Frame(1.0f / 60.0f);
      return true;
    }
    player.Step();
    window.Frame(1.0f / 60.0f);
  }
  std::cerr << "carrom: the tutorial did not reach its step " << step << " within 120 game seconds\n";
  return false;
}

}  // namespace app
