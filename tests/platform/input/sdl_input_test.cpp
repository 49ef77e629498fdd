#include "platform/input/sdl_input.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/platform_core.hpp"
#include "platform/render/window.hpp"
#include "support/offscreen_gl.hpp"

namespace platform::input {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A 360 × 640 off-screen window with SdlInput on it; events are pushed into SDL's queue as the
// system would deliver them.
class SdlInputTest : public testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::render::testing_support::KeepGlLibraryLoaded();
    render::WindowDef def;
    def.width = 360;
    def.height = 640;
    def.offscreen = true;
    window = std::move(render::Window::Open(def).window);
    if (!window)
      GTEST_SKIP() << "no off-screen window on this machine";
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    sdlInput = std::make_unique<SdlInput>(input, *window);
    engine.AddSubsystem(*sdlInput);
  }
  void TearDown() override {
    if (sdlInput)
      engine.RemoveSubsystem(*sdlInput);
    sdlInput.reset();
    window.reset();
  }

  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 7;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    SDL_PushEvent(&event);
  }
  void MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.which = which;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
  }
  void MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
  }
  void Wheel(int notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
  }
  void Key(Uint32 type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
  }
  std::vector<Touch> Frame() {
    engine.RunFrame(kFrame);
    return {input.Touches().begin(), input.Touches().end()};
  }
  static float Span(const std::vector<Touch>& touches) {
    return glm::distance(touches.at(0).position, touches.at(1).position);
  }

  Engine engine;
  Input input;
  std::unique_ptr<render::Window> window;
  std::unique_ptr<SdlInput> sdlInput;
};

TEST_F(SdlInputTest, TouchesInPixelsYUpWithTheirPhases) {
  EXPECT_EQ(input.ScreenSize(), glm::vec2(360, 640));
  Finger(SDL_FINGERDOWN, 42, 0.25f, 0.25f);
  auto touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].fingerId, 0);
  EXPECT_EQ(touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(touches[0].position, glm::vec2(90, 480)) << "a quarter down from the top is three quarters up";

  Finger(SDL_FINGERMOTION, 42, 0.5f, 0.5f);
  Finger(SDL_FINGERDOWN, 43, 0.75f, 0.9f);
  touches = Frame();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(touches[0].position, glm::vec2(180, 320));
  EXPECT_EQ(touches[0].deltaPosition, glm::vec2(90, -160));
  EXPECT_EQ(touches[1].fingerId, 1);
  EXPECT_EQ(touches[1].phase, TouchPhase::Began);

  touches = Frame();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(touches[0].deltaPosition, glm::vec2(0, 0));

  Finger(SDL_FINGERUP, 42, 0.5f, 0.5f);
  touches = Frame();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
  touches = Frame();
  ASSERT_EQ(touches.size(), 1u) << "an ended finger is reported once";
  EXPECT_EQ(touches[0].fingerId, 1);
}

TEST_F(SdlInputTest, ATapWithinOneFrameIsBeganThenEnded) {
  Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
  Finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
  auto touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Began);
  touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(Frame().empty());
}

TEST_F(SdlInputTest, TheLeftMouseButtonIsFingerZeroAndTouchMadeMouseEventsDoNotCount) {
  MouseButton(SDL_MOUSEBUTTONDOWN, 36, 64, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);  // SDL's copy of a touch
  MouseButton(SDL_MOUSEBUTTONDOWN, 36, 64, SDL_BUTTON_RIGHT);
  EXPECT_TRUE(Frame().empty());

  MouseButton(SDL_MOUSEBUTTONDOWN, 36, 64);
  auto touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].fingerId, 0);
  EXPECT_EQ(touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(touches[0].position, glm::vec2(36, 576));
  MouseMotion(46, 44);
  MouseMotion(300, 300, SDL_TOUCH_MOUSEID);
  touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(touches[0].deltaPosition, glm::vec2(10, 20));
  MouseButton(SDL_MOUSEBUTTONUP, 46, 44);
  touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(Frame().empty());
}

TEST_F(SdlInputTest, TheWheelIsAPinchAboutThePointer) {
  MouseMotion(180, 320);
  Wheel(1);
  auto touches = Frame();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(touches[1].phase, TouchPhase::Began);
  EXPECT_EQ((touches[0].position + touches[1].position) * 0.5f, glm::vec2(180, 320));
  const float landed = Span(touches);
  touches = Frame();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
  EXPECT_GT(Span(touches), landed) << "up spreads the fingers";
  touches = Frame();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(touches[1].phase, TouchPhase::Ended);
  EXPECT_TRUE(Frame().empty());

  Wheel(-2);
  touches = Frame();
  ASSERT_EQ(touches.size(), 2u);
  const float before = Span(touches);
  touches = Frame();
  EXPECT_LT(Span(touches), before) << "down brings them together";
}

TEST_F(SdlInputTest, CtrlDragIsAPinch) {
  Key(SDL_KEYDOWN, SDLK_LCTRL);
  MouseButton(SDL_MOUSEBUTTONDOWN, 180, 320);
  auto touches = Frame();
  ASSERT_EQ(touches.size(), 2u);
  const float landed = Span(touches);
  MouseMotion(220, 320);
  touches = Frame();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(Span(touches), landed + 40.0f);
  MouseButton(SDL_MOUSEBUTTONUP, 220, 320);
  Key(SDL_KEYUP, SDLK_LCTRL);
  touches = Frame();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(Frame().empty());
  MouseButton(SDL_MOUSEBUTTONDOWN, 180, 320);
  EXPECT_EQ(Frame().size(), 1u) << "without Ctrl, the mouse is one finger again";
}

TEST_F(SdlInputTest, ListenersGetEveryEventQuitAndResizeReachTheEngine) {
  std::vector<Uint32> seen;
  sdlInput->AddEventListener(
      [&seen](const void* event) { seen.push_back(static_cast<const SDL_Event*>(event)->type); });
  sdlInput->AddEventListener(nullptr);  // misuse: logged and left out
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_PushEvent(&text);
  Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
  Frame();
  EXPECT_EQ(seen, (std::vector<Uint32>{SDL_TEXTINPUT, SDL_FINGERDOWN}));

  SDL_SetWindowSize(static_cast<SDL_Window*>(window->NativeWindow()), 300, 500);
  Frame();
  EXPECT_EQ(input.ScreenSize(), glm::vec2(window->DrawableSize()));
  EXPECT_EQ(input.ScreenSize(), glm::vec2(300, 500));

  EXPECT_FALSE(engine.QuitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Frame();
  EXPECT_TRUE(engine.QuitRequested());
}

}  // namespace
}  // namespace platform::input
