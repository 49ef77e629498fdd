#include "app/common/touch_player.hpp"

#include <cmath>
#include <iostream>

#include "app/common/game_queries.hpp"
#include "app/common/game_window.hpp"
#include "bot/simple_player.hpp"
#include "content/game_content.hpp"
#include "content/mode_table.hpp"
#include "controls/gesture_scale.hpp"
#include "match/game_manager.hpp"
#include "match/tags.hpp"
#include "match/turn_camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/input/scripted_touches.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/physics_system.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/ui_layout.hpp"
#include "record/pref_keys.hpp"
#include "record/setting_values.hpp"

namespace app {

namespace {

constexpr int kFinger = 0;
constexpr float kDragStep = 80.0f;    // layout pixels a frame: under the striker drag's 100-pixel cap
constexpr float kOrbitStep = 240.0f;  // layout pixels a frame: under the orbit's 300-pixel cap
constexpr float kSliderStep = 60.0f;  // screen pixels a frame

float WrapDegrees(float degrees) {
  degrees = std::fmod(degrees + 180.0f, 360.0f);
  if (degrees < 0.0f)
    degrees += 360.0f;
  return degrees - 180.0f;
}

/// Splits a movement of `total` pixels into steps of at most `step`.
std::vector<float> Steps(float total, float step) {
  std::vector<float> steps;
  const int count = static_cast<int>(std::ceil(std::abs(total) / step));
  for (int i = 0; i < count; ++i)
    steps.push_back(total / static_cast<float>(count));
  return steps;
}

}  // namespace

float PixelsForStrikerShift(float shift, float sensitivity) {
  // The striker moves k × dx / 100 units for dx pixels.
  const float k = sensitivity * 0.5f;
  return k > 0.0f ? shift * 100.0f / k : 0.0f;
}

float PixelsForOrbit(float degrees, float sensitivity) {
  // The view turns 2 × k × dx / 50 degrees for dx pixels.
  const float k = sensitivity * 0.5f;
  return k > 0.0f ? degrees * 50.0f / (2.0f * k) : 0.0f;
}

void TouchPlayer::PlanTap(glm::vec2 point) {
  plan_.Then([this, point] { fingers_.Press(kFinger, point); });
  plan_.Then([this] { fingers_.Release(kFinger); });
  plan_.Wait(10);
}

bool TouchPlayer::Settled(match::GameManager& manager) const {
  if (manager.isFollowingStriker)
    return false;
  if (match::TurnCamera* menu = MenuSide(engine_); menu != nullptr && menu->Gliding())
    return false;
  platform::Object* slider = manager.speedSlider.Get();
  platform::render::Camera* camera = MainCamera(engine_);
  platform::Object* rest = manager.followStriker.Get();
  if (slider == nullptr || !slider->ActiveInHierarchy() || camera == nullptr || rest == nullptr)
    return false;
  return glm::distance(camera->GetObject().GetTransform().Position(), rest->GetTransform().Position()) <
         0.02f;
}

void TouchPlayer::PlanStroke(match::GameManager& manager) {
  const match::ScriptedStroke chosen = bot::ChooseSimpleStroke(manager, false);
  auto* prefs = engine_.FindService<platform::Prefs>();
  const float sensitivity =
      prefs != nullptr ? record::TouchSensitivity(*prefs) : record::kTouchSensitivity.defaultValue;
  auto* input = engine_.FindService<platform::input::Input>();
  platform::RigidBody* striker = manager.StrikerBody();
  platform::render::Camera* camera = MainCamera(engine_);
  if (input == nullptr || striker == nullptr || camera == nullptr)
    return;
  const glm::vec2 screen = input->ScreenSize();
  // The touch controller takes movements in layout pixels: the fingers move that many times the scale.
  const float scale = controls::GestureScale(manager, screen);

  // 1. Drag the striker along the baseline to the chosen spot.
  const float shift = chosen.x - striker->GetTransform().Position().x;
  float pixels = PixelsForStrikerShift(shift, sensitivity) * scale;
  if (camera->GetObject().GetTransform().Right().x < 0.0f)
    pixels = -pixels;  // the view faces the far side: the screen's right is the table's −x
  if (std::abs(pixels) >= 1.0f) {
    const glm::vec3 at =
        platform::render::WorldToScreenPoint(*camera, screen, striker->GetTransform().Position());
    plan_.Then([this, p = glm::vec2(at)] { fingers_.Press(kFinger, p); });
    for (float dx : Steps(pixels, kDragStep * scale))
      plan_.Then([this, dx] { fingers_.Move(kFinger, {dx, 0.0f}); });
    plan_.Then([this] { fingers_.Release(kFinger); });
    plan_.Wait(30);
  }

  // 2. Turn the view until the stroke direction is the chosen angle. A positive turn takes +z toward
  // +x, so it lowers the angle measured from +x toward +z.
  platform::Object* aim = manager.verticalMovement2.Get();
  if (aim == nullptr)
    return;
  const glm::vec3 f = aim->GetTransform().Forward();
  const float heading = glm::degrees(std::atan2(f.z, f.x));
  const float turn = WrapDegrees(heading - chosen.angle);
  const float orbit = PixelsForOrbit(turn, sensitivity) * scale;
  if (std::abs(orbit) >= 0.5f * scale) {
    plan_.Then([this, screen] {
      // Land on open table or beyond it: never on the striker, a puck or a widget.
      auto* physics = engine_.FindService<platform::PhysicsSystem>();
      auto* touches = engine_.FindService<platform::input::Input>();
      platform::render::Camera* view = MainCamera(engine_);
      glm::vec2 landing = screen * glm::vec2(0.5f, 0.97f);
      for (glm::vec2 fraction : {glm::vec2(0.5f, 0.97f), glm::vec2(0.15f, 0.97f), glm::vec2(0.85f, 0.97f),
                                 glm::vec2(0.15f, 0.1f), glm::vec2(0.5f, 0.05f)}) {
        const glm::vec2 point = screen * fraction;
        if (touches != nullptr && touches->IsOverUi(point))
          continue;
        bool onPiece = false;
        if (physics != nullptr && view != nullptr) {
          const platform::render::Ray ray = platform::render::ScreenPointToRay(*view, screen, point);
          if (auto hit = physics->RayCast(ray.origin, ray.direction)) {
            if (platform::Collider* collider = hit->collider.Get()) {
              const platform::Object& object = collider->GetObject();
              onPiece = object.HasTag(match::tags::kStriker) || object.HasTag(match::tags::kWhitePuck) ||
                        object.HasTag(match::tags::kBlackPuck) || object.HasTag(match::tags::kRedPuck);
            }
          }
        }
        if (!onPiece) {
          landing = point;
          break;
        }
      }
      fingers_.Press(kFinger, landing);
    });
    for (float dx : Steps(orbit, kOrbitStep * scale))
      plan_.Then([this, dx] { fingers_.Move(kFinger, {dx, 0.0f}); });
    plan_.Then([this] { fingers_.Release(kFinger); });
    plan_.Wait(5);
  }

  // 3. Pull the force slider down to the chosen strength and let go: that is the stroke.
  plan_.Then([this, &manager, strength = chosen.strength, screen] {
    platform::Object* sliderObject = manager.speedSlider.Get();
    auto* slider =
        sliderObject != nullptr ? sliderObject->GetComponentInChildren<platform::ui::Slider>(true) : nullptr;
    std::optional<platform::ui::ScreenRect> rect =
        sliderObject != nullptr ? platform::ui::ScreenRectOf(*sliderObject, screen) : std::nullopt;
    if (slider == nullptr || !rect)
      return;
    const float fraction =
        std::clamp((strength - slider->minValue) / (slider->maxValue - slider->minValue), 0.0f, 1.0f);
    const glm::vec2 top(rect->Centre().x, rect->max.y);
    const float drop = -fraction * (rect->max.y - rect->min.y);
    fingers_.Press(kFinger, top);
    // The moves and the release go at the front of the plan, before the waits queued after this.
    std::deque<FingerPlan::Action> pull;
    for (float dy : Steps(drop, kSliderStep))
      pull.push_back([this, dy] { fingers_.Move(kFinger, {0.0f, dy}); });
    pull.push_back([this] { fingers_.Release(kFinger); });
    plan_.First(pull);
  });
  plan_.Wait(20);
  ++strokes_;
}

void TouchPlayer::Step() {
  if (plan_.RunNext())
    return;
  match::GameManager* manager = RunningMatch(engine_);
  if (manager == nullptr) {
    if (tappedMode_)
      return;
    platform::Object* button = engine_.CurrentScene().FindByName(mode_ + "Button");
    auto* input = engine_.FindService<platform::input::Input>();
    if (button == nullptr || !button->ActiveInHierarchy() || input == nullptr)
      return;
    if (match::TurnCamera* menu = MenuSide(engine_); menu != nullptr && menu->Gliding())
      return;
    if (std::optional<platform::ui::ScreenRect> rect =
            platform::ui::ScreenRectOf(*button, input->ScreenSize())) {
      // Wait for the opening cover to fade so that the tap lands on the menu, not on the cover.
      if (engine_.GetTime().gameTime < 1.5)
        return;
      PlanTap(rect->Centre());
      tappedMode_ = true;
    }
    return;
  }
  if (platform::Object* panel = manager->gameOverPanel.Get();
      panel != nullptr && panel->ActiveInHierarchy()) {
    gameOver_ = true;
    return;
  }
  if (manager->moveStriker && manager->turn == match::kPlayerTurn && Settled(*manager))
    PlanStroke(*manager);
}

void RunDemoFrames(GameWindow& window, const RunLimits& limits, double limitSeconds, float frameSeconds,
                   const std::function<bool()>& done, const std::function<void()>& step,
                   const std::function<void()>& report) {
  platform::Engine& engine = window.Engine();
  const double limit = limits.gameSeconds.value_or(limitSeconds);
  while (!done() && engine.GetTime().gameTime < limit && !engine.QuitRequested()) {
    if (limits.frames && engine.GetTime().frameCount >= *limits.frames)
      break;
    step();
    window.Frame(frameSeconds);
    report();
  }
}

bool WriteDemoPicture(GameWindow& window, float frameSeconds, const std::string& path) {
  if (path.empty())
    return true;
  std::string error;
  if (!window.FrameToPng(frameSeconds, path, error)) {
    std::cerr << "carrom: " << error << '\n';
    return false;
  }
  std::cout << "carrom: wrote " << path << '\n';
  return true;
}

int RunTouchDemo(GameWindow& window, const std::string& screenshotPath, const RunLimits& limits,
                 float frameSeconds, const std::string& mode) {
  platform::input::ScriptedTouches* fingers = window.Script();
  if (fingers == nullptr) {
    std::cerr << "carrom: the demo needs scripted touches\n";
    return 1;
  }
  platform::Engine& engine = window.Engine();
  TouchPlayer player(engine, *fingers, mode);
  int reported = 0;
  RunDemoFrames(
      window, limits, mode == "Tournament" ? 9.0 * 1800.0 : 1800.0, frameSeconds,
      [&] { return player.GameOver(); }, [&] { player.Step(); },
      [&] {
        if (player.Strokes() != reported) {
          reported = player.Strokes();
          std::cout << "carrom: the player's stroke " << reported << " at " << engine.GetTime().gameTime
                    << " s\n"
                    << std::flush;
        }
      });
  if (!player.GameOver()) {
    std::cerr << "carrom: the demo match did not reach game over (" << engine.GetTime().gameTime
              << " game seconds, " << player.Strokes() << " strokes of the player)\n";
    return 1;
  }
  // The match that ended is the mode's own: its button started the mode's controller.
  const content::ModeEntry* entry = content::FindMode(mode);
  match::GameManager* ended = RunningMatch(engine);
  if (entry == nullptr || ended == nullptr || entry->findController(ended->GetObject()) != ended) {
    std::cerr << "carrom: the demo's match was not one of " << mode << '\n';
    return 1;
  }
  // The score counts up on the panel.
  for (double until = engine.GetTime().gameTime + 4.0; engine.GetTime().gameTime < until;)
    window.Frame(frameSeconds);
  std::cout << "carrom: " << mode << " over after " << engine.GetTime().gameTime << " game seconds, "
            << player.Strokes() << " strokes of the player\n";
  return WriteDemoPicture(window, frameSeconds, screenshotPath) ? 0 : 1;
}

}  // namespace app
