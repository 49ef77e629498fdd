#pragma once

// A Quick Play match on the player's first stroke, with scripted fingers: for tests of the touch
// controller, the aim line, the stroke and the camera glides.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/input.hpp"
#include "platform/input/scripted_touches.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/render/camera.hpp"
#include "record/pref_keys.hpp"
#include "support/quickplay_fixture.hpp"

namespace controls_test {

using platform::Object;

/// The signed difference b − a of two angles in degrees, in (−180, 180].
inline float AngleStep(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f)
    d -= 360.0f;
  if (d <= -180.0f)
    d += 360.0f;
  return d;
}

class AimingGame : public match_test::QuickPlayGame {
 protected:
  void SetUp() override {
    QuickPlayGame::SetUp();
    if (HasFatalFailure())
      return;
    input = engine().FindService<platform::input::Input>();
    ASSERT_NE(input, nullptr) << "the game's services provide no input";
    touches = std::make_unique<platform::input::ScriptedTouches>(*input);
    engine().AddSubsystem(*touches);
    ASSERT_TRUE(record::SetPref(*setup.services->prefs, record::kTouchSensitivity, 1.5f));
    ASSERT_TRUE(RunUntil([this] { return Manager()->moveStriker; }, 10.0)) << "the player never got to aim";
    manager = Manager();
  }
  void TearDown() override {
    if (touches)
      engine().RemoveSubsystem(*touches);
  }

  void Frame() { engine().RunFrame(1.0f / 60.0f); }

  Object& Camera() { return *manager->MainCamera(); }
  Object& Striker() { return manager->StrikerBody()->GetObject(); }
  [[nodiscard]] glm::vec2 ScreenPoint(glm::vec3 world) {
    auto* camera = Camera().GetComponent<platform::render::Camera>();
    return glm::vec2(platform::render::WorldToScreenPoint(*camera, input->ScreenSize(), world));
  }
  [[nodiscard]] glm::vec2 StrikerOnScreen() { return ScreenPoint(Striker().GetTransform().Position()); }
  /// A point of the bare board, away from the rack and the striker.
  [[nodiscard]] glm::vec2 BoardOnScreen() { return ScreenPoint({1.6f, 2.661f, -1.0f}); }
  /// The red puck, at the rack's centre before the opening shot.
  [[nodiscard]] Object& RedPuck() { return *engine().CurrentScene().FindWithTag(match::tags::kRedPuck); }
  [[nodiscard]] glm::vec2 PuckOnScreen() { return ScreenPoint(RedPuck().GetTransform().Position()); }
  [[nodiscard]] float BaselineEnd(int i) {
    return manager->boundaries[static_cast<size_t>(i)]->GetTransform().Position().x;
  }
  [[nodiscard]] float StrikerX() { return Striker().GetTransform().Position().x; }

  /// Puts the striker at x on the baseline (the camera-following objects are left where they are).
  void PutStrikerAt(float x) {
    glm::vec3 p = Striker().GetTransform().Position();
    p.x = x;
    manager->StrikerBody()->SetPosition(p);
  }
  /// Puts a puck (by name) on the baseline at x, at rest.
  void PutPuckOnBaseline(const std::string& name, float x) {
    Object* puck = manager->allPucks->FindDescendant(name);
    ASSERT_NE(puck, nullptr) << name;
    auto* body = puck->GetComponent<platform::RigidBody>();
    const glm::vec3 s = Striker().GetTransform().Position();
    body->SetPosition({x, s.y, s.z});
    body->SetVelocity(glm::vec3(0.0f));
  }

  [[nodiscard]] float CameraToFollower() {
    return glm::distance(Camera().GetTransform().Position(),
                         manager->followStriker->GetTransform().Position());
  }
  /// Lifts the camera half a unit off followStriker, so that a glide toward it shows; returns the
  /// distance.
  float CameraAwayFromFollower() {
    Camera().GetTransform().TranslateWorld({0.0f, 0.5f, 0.0f});
    return CameraToFollower();
  }

  /// One finger: lands at `at` (one frame), moves by `delta` (one frame), is lifted (one frame) and
  /// is gone (one frame). `during` runs right after the move's frame.
  template <class During>
  void Stroke(glm::vec2 at, glm::vec2 delta, During during) {
    touches->Press(0, at);
    Frame();
    touches->Move(0, delta);
    Frame();
    during();
    touches->Release(0);
    Frame();
    Frame();
  }
  void Stroke(glm::vec2 at, glm::vec2 delta) {
    Stroke(at, delta, [] {});
  }

  platform::input::Input* input = nullptr;
  std::unique_ptr<platform::input::ScriptedTouches> touches;
  modes::PracticeManager* manager = nullptr;
};

}  // namespace controls_test
