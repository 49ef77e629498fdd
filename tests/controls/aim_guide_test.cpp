// The aim guide: off unless turned on; on, the ghost striker stands where a real stroke first
// touches the puck and the line points the way the puck then goes; it shows only while the player
// aims at normal speed, and sweeps again only when something it depends on moved.

#include "controls/aim_guide.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aiming_fixture.hpp"
#include "controls/touch_controls.hpp"
#include "platform/core/time.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/ui/slider.hpp"
#include "record/setting_values.hpp"

namespace {

using controls_test::AimingGame;
using platform::Object;

class AimGuideGame : public AimingGame {
 protected:
  controls::AimGuide& Guide() { return *Striker().GetComponent<controls::AimGuide>(); }
  Object& Ghost() { return *Guide().ghost; }
  Object& Heading() { return *Guide().heading; }
  [[nodiscard]] bool Shown() { return Ghost().ActiveInHierarchy() || Heading().ActiveInHierarchy(); }
  void TurnOn() { ASSERT_TRUE(record::SetPref(*setup.services->prefs, record::kAimGuide, 1)); }
  glm::vec3 Direction() { return *controls::TouchControls::StrokeDirection(*manager); }

  /// Takes every puck off the table but `keep`, and puts those at `at` (x sideways from the
  /// striker, z ahead of it along the stroke), at rest.
  void Table(const std::vector<std::pair<std::string, glm::vec2>>& keep) {
    for (platform::RigidBody* body : manager->allPucks->GetComponentsInChildren<platform::RigidBody>()) {
      bool kept = false;
      for (const auto& [name, at] : keep)
        kept = kept || body->GetObject().Name() == name;
      if (!kept)
        body->GetObject().SetActive(false);
    }
    const glm::vec3 s = Striker().GetTransform().Position();
    const glm::vec3 ahead = Direction();
    const glm::vec3 side(ahead.z, 0.0f, -ahead.x);
    for (const auto& [name, at] : keep) {
      auto* body = manager->allPucks->FindDescendant(name)->GetComponent<platform::RigidBody>();
      const glm::vec3 p = body->GetTransform().Position();
      const glm::vec3 place = s + side * at.x + ahead * at.y;
      body->SetPosition({place.x, p.y, place.z});
      body->SetVelocity(glm::vec3(0.0f));
      body->SetAngularVelocity(glm::vec3(0.0f));
    }
  }
  platform::RigidBody& Puck(const std::string& name) {
    return *manager->allPucks->FindDescendant(name)->GetComponent<platform::RigidBody>();
  }
  void Strike(float value) {
    auto* slider = manager->speedSlider->GetComponent<platform::ui::Slider>();
    slider->SetValue(value);
    slider->PointerUp();
  }
  /// One frame of one fixed step.
  void Step() { engine().RunFrame(platform::Time::kFixedStep); }
};

[[nodiscard]] glm::vec2 Flat(glm::vec3 v) {
  return {v.x, v.z};
}

/// The distance from `p` to the segment a–b, in the table's plane.
[[nodiscard]] float ToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float t =
      glm::dot(ab, ab) > 0.0f ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
  return glm::distance(p, a + ab * t);
}

TEST_F(AimGuideGame, IsOffByDefaultAndShowsNothing) {
  EXPECT_EQ(record::GetPref(*setup.services->prefs, record::kAimGuide), 0);
  for (int i = 0; i < 10; ++i)
    Frame();
  ASSERT_TRUE(manager->moveStriker);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Guide().Sweeps(), 0) << "off, the guide asks the physics nothing";
}

TEST_F(AimGuideGame, TheRunsSettingTurnsItOnWithoutStoringIt) {
  auto* run = engine().FindService<record::RunSettings>();
  ASSERT_NE(run, nullptr) << "the game's services provide the run's settings";
  run->aimGuide = true;
  Frame();
  EXPECT_TRUE(Ghost().ActiveInHierarchy()) << "the rack is straight ahead of the striker";
  EXPECT_EQ(record::GetPref(*setup.services->prefs, record::kAimGuide), 0);
}

struct ContactCase {
  const char* name;
  glm::vec2 puck;  // sideways, ahead of the striker (world units)
  float slider;
};

void PrintTo(const ContactCase& c, std::ostream* os) {
  *os << c.name;
}

class GuideAgainstAStroke : public AimGuideGame, public ::testing::WithParamInterface<ContactCase> {};

// The real stroke through the real physics, a fixed step a frame: the ghost lies on the striker's
// path of the step in which the puck starts moving, and the puck goes the way the line points.
TEST_P(GuideAgainstAStroke, GhostIsTheFirstContactAndTheLineThePucksWay) {
  const ContactCase& c = GetParam();
  TurnOn();
  Table({{"WhitePuck1", c.puck}, {"BlackPuck1", {-1.6f, 2.5f}}});
  Frame();
  ASSERT_TRUE(Ghost().ActiveInHierarchy());
  ASSERT_TRUE(Heading().ActiveInHierarchy());
  const glm::vec3 ghost = Ghost().GetTransform().Position();
  auto* line = Heading().GetComponent<platform::render::LineRenderer>();
  const glm::vec2 heading = glm::normalize(Flat(line->GetPosition(1) - line->GetPosition(0)));
  platform::RigidBody& puck = Puck("WhitePuck1");
  EXPECT_NEAR(glm::distance(Flat(line->GetPosition(0)), Flat(puck.GetTransform().Position())), 0.0f, 1e-4f)
      << "the line starts at the hit puck's centre";

  Strike(c.slider);
  glm::vec3 before = Striker().GetTransform().Position();
  bool met = false;
  for (int i = 0; i < 400 && !met; ++i) {
    before = Striker().GetTransform().Position();
    Step();
    met = glm::length(puck.Velocity()) > 1e-3f;
  }
  ASSERT_TRUE(met) << "the stroke never reached the puck; the striker is at (" << before.x << ", " << before.z
                   << "), moving " << glm::length(manager->StrikerBody()->Velocity()) << ", the puck at ("
                   << puck.GetTransform().Position().x << ", " << puck.GetTransform().Position().z << ")";
  const glm::vec3 after = Striker().GetTransform().Position();
  EXPECT_LT(ToSegment(Flat(ghost), Flat(before), Flat(after)), 0.02f)
      << "ghost (" << ghost.x << ", " << ghost.z << "), step from (" << before.x << ", " << before.z
      << ") to (" << after.x << ", " << after.z << ")";
  // The puck's way just after the contact, before a rail or friction can turn it.
  const glm::vec2 went = glm::normalize(Flat(puck.Velocity()));
  const float degrees = glm::degrees(std::acos(std::clamp(glm::dot(went, heading), -1.0f, 1.0f)));
  EXPECT_LT(degrees, 3.0f) << "the puck went (" << went.x << ", " << went.y << "), the line says ("
                           << heading.x << ", " << heading.y << ")";
  EXPECT_FALSE(Shown()) << "the stroke is played: the turn is no longer the player's to aim";
}

INSTANTIATE_TEST_SUITE_P(Table, GuideAgainstAStroke,
                         ::testing::Values(ContactCase{"StraightAhead", {0.0f, 1.2f}, 1500.0f},
                                           ContactCase{"AtAnAngle", {0.25f, 1.4f}, 1500.0f},
                                           ContactCase{"AtAnAngleTheOtherWay", {-0.3f, 1.0f}, 1200.0f},
                                           ContactCase{"FarAndFast", {0.1f, 3.0f}, 5000.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AimGuideGame, ShowsNothingWhenTheStrokeMeetsOnlyARail) {
  TurnOn();
  Table({{"WhitePuck1", {-1.5f, 2.0f}}});
  Frame();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Guide().Sweeps(), 1);
}

TEST_F(AimGuideGame, SweepsAgainOnlyWhenTheStrikerOrTheDirectionMoves) {
  TurnOn();
  Frame();
  ASSERT_TRUE(Ghost().ActiveInHierarchy());
  const int first = Guide().Sweeps();
  for (int i = 0; i < 20; ++i)
    Frame();
  EXPECT_EQ(Guide().Sweeps(), first) << "nothing moved";
  PutStrikerAt(StrikerX() + 0.5f);
  Frame();
  EXPECT_EQ(Guide().Sweeps(), first + 1) << "the striker moved";
  manager->verticalMovement2->GetTransform().SetEulerAngles({0.0f, 25.0f, 0.0f});
  Frame();
  EXPECT_EQ(Guide().Sweeps(), first + 2) << "the direction turned";
  for (int i = 0; i < 10; ++i)
    Frame();
  EXPECT_EQ(Guide().Sweeps(), first + 2) << "a sweep that met nothing to show is kept too";
}

TEST_F(AimGuideGame, HidesWhilePausedAndShowsAgainOnResume) {
  TurnOn();
  Frame();
  ASSERT_TRUE(Ghost().ActiveInHierarchy());
  engine().SetTimeScale(0.0f);
  Frame();
  EXPECT_FALSE(Shown());
  engine().SetTimeScale(1.0f);
  Frame();
  EXPECT_TRUE(Ghost().ActiveInHierarchy());
}

TEST_F(AimGuideGame, HidesFromTheStrokeThroughTheOpponentsTurnAndComesBackForTheNextAim) {
  TurnOn();
  Frame();
  ASSERT_TRUE(Ghost().ActiveInHierarchy());
  Strike(60.0f);
  bool sawOpponent = false;
  bool shownOutOfAim = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        const bool aiming = manager->turn == match::kPlayerTurn && manager->moveStriker;
        sawOpponent = sawOpponent || manager->turn != match::kPlayerTurn;
        shownOutOfAim = shownOutOfAim || (!aiming && Shown());
        return sawOpponent && aiming;
      },
      120.0))
      << "the opponent never played and handed back";
  EXPECT_FALSE(shownOutOfAim) << "the guide showed while the player could not aim";
  Frame();
  // The table has changed since the first sweep; whatever it meets now, it swept anew.
  EXPECT_GE(Guide().Sweeps(), 2);
}

}  // namespace
