// The tutorial played with scripted fingers through the game's own UI (its layout, hit tests and
// widgets, as in the window) on the real table, from the menu's TUTORIAL button: what each step
// takes and what it refuses, the stroke, the end and the way back to the menu, and how the first
// run starts it on a phone and not on the desktop.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/common/game_queries.hpp"
#include "app/common/game_services.hpp"
#include "content/game_content.hpp"
#include "content/tutorial_screen.hpp"
#include "controls/tutorial_script2.hpp"
#include "match/game_manager.hpp"
#include "match/tags.hpp"
#include "match/turn_camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/input/scripted_touches.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_system.hpp"
#include "record/pref_keys.hpp"

namespace {

using controls::TutorialScript2;
using platform::Object;

constexpr float kFrame = 1.0f / 60.0f;
constexpr glm::vec2 kPhone{360.0f, 640.0f};

/// A fresh game (preferences in memory, nothing drawn) with scripted fingers and the UI's hit tests
/// at a phone's size, on its main scene.
class TutorialGameBase : public ::testing::Test {
 protected:
  void StartGame(const std::string& platformName, int storedTutorial) {
    app::CommonOptions options;
    options.seed = 12;
    options.platform = platformName;
    setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory, app::Looks::kNone);
    ASSERT_TRUE(setup.services) << setup.error;
    ASSERT_TRUE(record::SetPref(prefs(), record::kTutorial, storedTutorial));
    input = engine().FindService<platform::input::Input>();
    ASSERT_NE(input, nullptr);
    input->SetScreenSize(kPhone);
    fingers = std::make_unique<platform::input::ScriptedTouches>(*input);
    engine().AddSubsystem(*fingers);
    ui = std::make_unique<platform::ui::UiSystem>(*input, *setup.services->assets, nullptr);
    engine().AddSubsystem(*ui);  // after the fingers, as in the window
    engine().LoadScene(content::kMainSceneIndex);
  }
  void TearDown() override {
    if (ui)
      engine().RemoveSubsystem(*ui);
    if (fingers)
      engine().RemoveSubsystem(*fingers);
  }

  platform::Engine& engine() { return *setup.services->engine; }
  platform::Prefs& prefs() { return *setup.services->prefs; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      engine().RunFrame(kFrame);
  }
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = engine().GetTime().gameTime + seconds;
    while (!done()) {
      if (engine().GetTime().gameTime > end)
        return false;
      engine().RunFrame(kFrame);
    }
    return true;
  }
  bool MenuUp() {
    match::TurnCamera* menu = app::MenuSide(engine());
    Object* canvas = menu != nullptr ? menu->menuCanvas.Get() : nullptr;
    return canvas != nullptr && canvas->ActiveInHierarchy();
  }
  static bool Shown(const platform::Ref<Object>& ref) {
    const Object* object = ref.Get();
    return object != nullptr && object->ActiveInHierarchy();
  }
  /// A tap of one frame where a player would tap `widget`.
  void TapWidget(const char* name) {
    Object* widget = engine().CurrentScene().FindByName(name);
    ASSERT_NE(widget, nullptr) << name;
    const std::optional<platform::ui::ScreenRect> rect = platform::ui::ScreenRectOf(*widget, kPhone);
    ASSERT_TRUE(rect) << name << " is not shown";
    fingers->Press(0, rect->Centre());
    Frames(1);
    fingers->Release(0);
    Frames(1);
  }

  app::GameSetup setup;
  platform::input::Input* input = nullptr;
  std::unique_ptr<platform::input::ScriptedTouches> fingers;
  std::unique_ptr<platform::ui::UiSystem> ui;
};

/// The tutorial at its first step, started from the menu's TUTORIAL button on the desktop.
class TutorialGame : public TutorialGameBase {
 protected:
  void SetUp() override {
    StartGame("desktop", 1);
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(RunUntil([this] { return MenuUp() && engine().GetTime().gameTime > 1.5; }, 10.0));
    TapWidget("TutorialButton");
    ASSERT_EQ(record::GetPref(prefs(), record::kTutorial), 0) << "the button stores the tutorial as not seen";
    ASSERT_TRUE(RunUntil(
        [this] {
          tutorial = app::RunningTutorial(engine());
          return tutorial != nullptr && tutorial->CurrentHint().has_value();
        },
        20.0))
        << "the tutorial did not start";
    Frames(2);  // the hands placed
  }

  platform::render::Camera& MainCamera() {
    for (auto* camera : engine().CurrentScene().FindComponents<platform::render::Camera>()) {
      if (camera->isMain)
        return *camera;
    }
    ADD_FAILURE() << "no main camera";
    return *engine().CurrentScene().FindComponents<platform::render::Camera>().front();
  }
  glm::vec2 OnScreen(glm::vec3 world) {
    return glm::vec2(platform::render::WorldToScreenPoint(MainCamera(), kPhone, world));
  }
  platform::RigidBody& Striker() {
    Object* tagged = engine().CurrentScene().FindWithTag(match::tags::kStriker);
    return *tagged->GetComponentInParent<platform::RigidBody>();
  }
  glm::vec2 StrikerPoint() { return OnScreen(Striker().GetTransform().Position()); }
  glm::vec2 PuckPoint() {
    return OnScreen(engine().CurrentScene().FindWithTag(match::tags::kRedPuck)->GetTransform().Position());
  }
  /// Bare board, off the rack, the striker and the slider.
  glm::vec2 BoardPoint() { return OnScreen({-1.8f, match::kBoardHeight, 1.6f}); }
  std::string Instruction() {
    Object* info = tutorial->tutorialInfo.Get();
    auto* label = info != nullptr ? info->GetComponentInChildren<platform::ui::TextLabel>(true) : nullptr;
    return label != nullptr ? label->text : std::string();
  }
  platform::ui::Slider& Slider() { return *tutorial->speedSlider->GetComponent<platform::ui::Slider>(); }

  /// One finger lands at `at`, moves by `by` over three frames and lifts; `lifted` runs in the frame
  /// the finger goes.
  void Drag(glm::vec2 at, glm::vec2 by, const std::function<void()>& lifted = {}) {
    fingers->Press(0, at);
    Frames(1);
    for (int i = 0; i < 3; ++i) {
      fingers->Move(0, by / 3.0f);
      Frames(1);
    }
    fingers->Release(0);
    Frames(1);
    if (lifted)
      lifted();
    Frames(1);
  }
  void PinchInPlace() {
    fingers->Press(0, BoardPoint());
    fingers->Press(1, BoardPoint() + glm::vec2(120.0f, 0.0f));
    Frames(1);
    fingers->Release(0);
    fingers->Release(1);
    Frames(2);
  }
  /// Plays the steps up to `step` with each step's gesture.
  void AdvanceTo(int step) {
    const std::function<void()> gestures[] = {
        [this] {
          Drag(StrikerPoint(), {30.0f, 0.0f});
        },
        [this] {
          Drag(PuckPoint(), {40.0f, 0.0f});
        },
        [this] {
          Drag(BoardPoint(), {40.0f, 0.0f});
        },
        [this] { PinchInPlace(); },
    };
    while (tutorial->tutorialCount < step) {
      const int before = tutorial->tutorialCount;
      gestures[before]();
      ASSERT_TRUE(RunUntil([this] { return !tutorial->isFollowingStriker; }, 2.0));
      ASSERT_EQ(tutorial->tutorialCount, before + 1) << "step " << before << "'s gesture did not advance it";
      Frames(1);  // the next step's hint
    }
  }

  struct Pose {
    glm::vec3 striker;
    glm::vec3 camera;
    glm::quat view;
    glm::vec3 rack;
    bool operator==(const Pose&) const = default;
  };
  Pose TablePose() {
    Object& camera = MainCamera().GetObject();
    return {Striker().GetTransform().Position(), camera.GetTransform().Position(),
            camera.GetTransform().Rotation(), tutorial->allPucks->GetTransform().EulerAngles()};
  }

  TutorialScript2* tutorial = nullptr;
};

// What a step does not take leaves the table as it was and the step where it is: in step 0 only the
// striker answers; in step 1 open board does not, and the striker, dragged again, does not advance.
TEST_F(TutorialGame, EachStepTakesOnlyItsGestureAndTheOnesBefore) {
  ASSERT_EQ(tutorial->tutorialCount, 0);
  EXPECT_EQ(Instruction(), TutorialScript2::kMoveStrikerText);
  EXPECT_TRUE(Shown(tutorial->hand1));
  const Pose before = TablePose();
  struct Touch {
    const char* what;
    std::function<glm::vec2()> at;
  };
  const Touch offStriker[] = {{"open board", [this] { return BoardPoint(); }},
                              {"the rack", [this] { return PuckPoint(); }}};
  for (const Touch& touch : offStriker) {
    Drag(touch.at(), {60.0f, 10.0f});
    EXPECT_EQ(tutorial->tutorialCount, 0) << touch.what;
    EXPECT_TRUE(TablePose() == before) << "a drag on " << touch.what << " in step 0 moved the table";
    EXPECT_TRUE(Shown(tutorial->hand1)) << touch.what;
  }

  AdvanceTo(1);
  const Pose atOne = TablePose();
  Drag(BoardPoint(), {60.0f, 0.0f});
  EXPECT_EQ(tutorial->tutorialCount, 1);
  EXPECT_TRUE(TablePose() == atOne) << "open board turned the view before its step";
  Drag(StrikerPoint(), {-30.0f, 0.0f});
  EXPECT_EQ(tutorial->tutorialCount, 1) << "a second drag of the striker advanced step 1";
  EXPECT_NE(Striker().GetTransform().Position().x, atOne.striker.x) << "the striker stays draggable";
  EXPECT_EQ(Instruction(), TutorialScript2::kTurnRackText);
}

// The step advances in the frame the finger goes, and the next frame shows the next step's hint.
TEST_F(TutorialGame, LiftingAfterTheGestureShowsTheNextHintInTheNextFrame) {
  fingers->Press(0, StrikerPoint());
  Frames(1);
  EXPECT_TRUE(tutorial->strikerTouched);
  EXPECT_FALSE(Shown(tutorial->hand1)) << "the striker's hand stays while it is touched";
  fingers->Move(0, {30.0f, 0.0f});
  Frames(1);
  EXPECT_EQ(tutorial->tutorialCount, 0) << "the step advanced with the finger still down";
  fingers->Release(0);
  Frames(1);  // the finger is reported lifted
  EXPECT_EQ(tutorial->tutorialCount, 0);
  Frames(1);  // the first frame with no finger
  EXPECT_EQ(tutorial->tutorialCount, 1);
  EXPECT_FALSE(Shown(tutorial->hand2)) << "step 1's hint came in the frame the step advanced";
  Frames(1);
  EXPECT_TRUE(Shown(tutorial->hand2));
  EXPECT_EQ(Instruction(), TutorialScript2::kTurnRackText);
  EXPECT_TRUE(Shown(tutorial->strikerDir)) << "the aim line shows once the striker is let go";
}

// Two fingers that land and lift without moving open the stroke's step: its hand, its slider, and
// the pinch's two hands gone.
TEST_F(TutorialGame, TwoFingersDownAndUpAdvanceTheZoomStep) {
  AdvanceTo(3);
  EXPECT_TRUE(Shown(tutorial->hand4));
  EXPECT_TRUE(Shown(tutorial->hand5));
  EXPECT_EQ(Instruction(), TutorialScript2::kZoomText);
  EXPECT_FALSE(Shown(tutorial->speedSlider));
  fingers->Press(0, BoardPoint());
  fingers->Press(1, BoardPoint() + glm::vec2(120.0f, 0.0f));
  Frames(1);
  EXPECT_FALSE(Shown(tutorial->hand4));
  EXPECT_FALSE(Shown(tutorial->hand5));
  fingers->Release(0);
  fingers->Release(1);
  Frames(3);  // reported lifted, gone, and the next step's hint
  EXPECT_EQ(tutorial->tutorialCount, 4);
  EXPECT_TRUE(Shown(tutorial->hand6));
  EXPECT_TRUE(Shown(tutorial->speedSlider));
  EXPECT_EQ(Instruction(), TutorialScript2::kStrokeText);
}

// The slider let go at 0 strikes nothing; pulled, it strikes as hard as the match's slider pulled as
// far; the tutorial ends between one and two seconds after the table has come to rest, never sooner
// than two after the stroke, stores itself as seen and goes back to the menu, where it does not
// start again by itself.
TEST_F(TutorialGame, TheStrokeTheEndAndTheWayBackToTheMenu) {
  AdvanceTo(4);
  Frames(2);
  const Object& knob = Slider().handleRect->GetObject();
  const platform::ui::ScreenRect track = *platform::ui::ScreenRectOf(Slider().GetObject(), kPhone);
  fingers->Press(0, platform::ui::ScreenRectOf(knob, kPhone)->Centre());
  Frames(1);
  fingers->Release(0);
  Frames(30);
  EXPECT_EQ(tutorial->tutorialCount, 4) << "the slider let go at 0 struck";
  EXPECT_TRUE(tutorial->moveStriker);
  EXPECT_TRUE(Shown(tutorial->speedSlider)) << "the slider went away at 0";
  EXPECT_EQ(glm::length(Striker().Velocity()), 0.0f);

  // A pull of half the track: the match's stroke at half strength gives the striker, of mass m, a
  // speed of 0.5 × the strongest strength × 0.009 / m in the step it is struck.
  fingers->Press(0, platform::ui::ScreenRectOf(knob, kPhone)->Centre());
  Frames(1);
  for (int i = 0; i < 5; ++i) {
    fingers->Move(0, {0.0f, -0.1f * track.Size().y});
    Frames(1);
  }
  const float pulled = (Slider().Value() - Slider().minValue) / (Slider().maxValue - Slider().minValue);
  EXPECT_NEAR(pulled, 0.5f, 0.02f);
  fingers->Release(0);
  Frames(1);
  const double struck = engine().GetTime().gameTime;
  EXPECT_EQ(tutorial->tutorialCount, TutorialScript2::kStrokePlayed);
  EXPECT_FALSE(Shown(tutorial->speedSlider));
  EXPECT_EQ(Slider().Value(), 0.0f);
  EXPECT_FALSE(Shown(tutorial->strikerDir));
  Frames(1);
  const float matchSpeed = pulled * match::GameManager::kMaxStrokeStrength * 0.009f / Striker().Mass();
  EXPECT_NEAR(glm::length(Striker().Velocity()), matchSpeed, 0.06f * matchSpeed)
      << "the tutorial's stroke is not the match's at the same pull";

  // Rest as the tutorial sees it: the striker and every puck still on the table below 0.00001.
  const auto resting = [this] {
    if (glm::length(Striker().Velocity()) >= TutorialScript2::kRestSpeed)
      return false;
    for (auto* body : tutorial->allPucks->GetComponentsInChildren<platform::RigidBody>(false)) {
      if (glm::length(body->Velocity()) >= TutorialScript2::kRestSpeed)
        return false;
    }
    return true;
  };
  double restSince = -1.0;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (record::GetPref(prefs(), record::kTutorial) == 1)
          return true;
        const bool still = resting();
        if (still && restSince < 0.0)
          restSince = engine().GetTime().gameTime;
        if (!still)
          restSince = -1.0;
        return false;
      },
      60.0))
      << "the tutorial never ended";
  const double ended = engine().GetTime().gameTime;
  ASSERT_GE(restSince, 0.0);
  EXPECT_GE(ended - struck, 2.0 - kFrame);
  EXPECT_GE(ended - restSince, 1.0 - 2.0 * kFrame);
  EXPECT_LE(ended - restSince, 2.0 + 2.0 * kFrame);
  EXPECT_FALSE(Shown(tutorial->tutorialInfo));
  EXPECT_TRUE(engine().CurrentScene().FindByName("LoadingCanvas")->ActiveInHierarchy())
      << "the way back to the menu did not start";

  // The scene comes again with its menu, and the tutorial stays off.
  ASSERT_TRUE(RunUntil([this] { return MenuUp(); }, 10.0)) << "the menu did not come back";
  Frames(180);
  EXPECT_EQ(app::RunningTutorial(engine()), nullptr);
  EXPECT_TRUE(MenuUp());
  EXPECT_EQ(record::GetPref(prefs(), record::kTutorial), 1);
}

// The first run on a phone goes from the start straight into the tutorial, the menu never shown; on
// the desktop, or once the tutorial was seen, the menu comes up and nothing starts by itself.
struct FirstRunCase {
  const char* name;
  const char* platform;
  int storedTutorial;
  bool tutorialStarts;
};

class FirstRun : public TutorialGameBase, public ::testing::WithParamInterface<FirstRunCase> {};

TEST_P(FirstRun, StartsTheTutorialOnlyOnAPhoneThatHasNotSeenIt) {
  const FirstRunCase& c = GetParam();
  StartGame(c.platform, c.storedTutorial);
  ASSERT_FALSE(HasFatalFailure());
  bool menuSeen = false;
  RunUntil(
      [&] {
        menuSeen = menuSeen || MenuUp();
        return app::RunningTutorial(engine()) != nullptr;
      },
      8.0);
  EXPECT_EQ(app::RunningTutorial(engine()) != nullptr, c.tutorialStarts);
  EXPECT_EQ(menuSeen, !c.tutorialStarts);
  EXPECT_EQ(app::RunningMatch(engine()), nullptr) << "a match started by itself";
}

INSTANTIATE_TEST_SUITE_P(Platforms, FirstRun,
                         ::testing::Values(FirstRunCase{"PhoneNotSeen", "android", 0, true},
                                           FirstRunCase{"PhoneSeen", "android", 1, false},
                                           FirstRunCase{"DesktopNotSeen", "desktop", 0, false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
