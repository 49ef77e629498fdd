// The match's resting view on screens of both shapes, drawn off-screen through the real scene and
// camera: the four pockets and the whole playing surface are in the picture, the player's baseline
// lies in the lower part and clear of the force slider and the HUD, and the straight ahead button
// is readable, clear of the slider, the pause button and the HUD, and brings the stroke back up the
// board when tapped.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/common/game_queries.hpp"
#include "app/common/game_services.hpp"
#include "app/common/game_window.hpp"
#include "app/common/screen_capture.hpp"
#include "content/game_content.hpp"
#include "match/game_manager.hpp"
#include "match/table_heights.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/input/scripted_touches.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_layout.hpp"
#include "support/offscreen_gl.hpp"

namespace app {
namespace {

using platform::ui::ScreenRect;

struct FramingCase {
  const char* name;
  glm::ivec2 size;  // pixels
};

void PrintTo(const FramingCase& c, std::ostream* os) {
  *os << c.name;
}

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string Describe(const ScreenRect& r) {
  return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ") to (" + std::to_string(r.max.x) +
         ", " + std::to_string(r.max.y) + ")";
}

class ViewFraming : public ::testing::TestWithParam<FramingCase> {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    CommonOptions options;
    GameSetup setup = MakeGameServices(options, PrefsPlace::kInMemory);
    ASSERT_TRUE(setup.services) << setup.error;
    services_ = std::move(setup.services);
    platform::render::testing_support::KeepGlLibraryLoaded();
    std::string error;
    window_ = GameWindow::OpenOffscreen(*services_, GetParam().size, error);
    if (!window_)
      GTEST_SKIP() << "no off-screen OpenGL here: " << error;
    services_->engine->LoadScene(content::kMainSceneIndex);
    ASSERT_TRUE(BringToScreen(*window_, Screen::kMatch));
    manager_ = RunningMatch(Engine());
    ASSERT_NE(manager_, nullptr);
    camera_ = MainCamera(Engine());
    ASSERT_NE(camera_, nullptr);
  }
  void TearDown() override {
    window_.reset();
    services_.reset();
  }

  platform::Engine& Engine() { return *services_->engine; }
  [[nodiscard]] glm::vec2 Screen() const { return glm::vec2(GetParam().size); }
  /// Where a world point shows (pixels, y upward); z is its distance ahead of the camera.
  [[nodiscard]] glm::vec3 OnScreen(glm::vec3 world) const {
    return platform::render::WorldToScreenPoint(*camera_, Screen(), world);
  }
  [[nodiscard]] bool InPicture(glm::vec3 world) const {
    const glm::vec3 p = OnScreen(world);
    return p.z > 0.0f && p.x >= 0.0f && p.x <= Screen().x && p.y >= 0.0f && p.y <= Screen().y;
  }
  ScreenRect RectOf(const char* name) {
    platform::Object* widget = Engine().CurrentScene().FindByName(name);
    EXPECT_NE(widget, nullptr) << name;
    EXPECT_TRUE(widget != nullptr && widget->ActiveInHierarchy()) << name << " is not shown";
    std::optional<ScreenRect> rect =
        widget != nullptr ? platform::ui::ScreenRectOf(*widget, Screen()) : std::nullopt;
    EXPECT_TRUE(rect) << name;
    return rect.value_or(ScreenRect{});
  }
  /// The part of the screen the player's baseline covers, with the striker's width on either side.
  ScreenRect BaselineOnScreen() {
    const float r =
        0.5f *
        manager_->StrikerBody()->GetObject().GetComponentInChildren<platform::Collider>()->Bounds().Size().x;
    ScreenRect rect{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (int end = 0; end < 2; ++end) {
      const glm::vec3 e = manager_->boundaries[static_cast<size_t>(end)]->GetTransform().Position();
      for (const glm::vec3 d :
           {glm::vec3(-r, 0, -r), glm::vec3(r, 0, -r), glm::vec3(-r, 0, r), glm::vec3(r, 0, r)}) {
        const glm::vec2 p(OnScreen(e + d));
        rect.min = glm::min(rect.min, p);
        rect.max = glm::max(rect.max, p);
      }
    }
    return rect;
  }
  platform::render::ImageRgba Draw() { return window_->FrameToImage(0.0f); }

  std::optional<GameServices> services_;
  std::unique_ptr<GameWindow> window_;
  match::GameManager* manager_ = nullptr;
  platform::render::Camera* camera_ = nullptr;
};

TEST_P(ViewFraming, TheRestingViewShowsTheWholeBoardWithItsFourPockets) {
  std::filesystem::create_directories(CARROM_SCREENS_DIR);
  std::string error;
  EXPECT_TRUE(platform::render::WritePng(
      Draw(), std::string(CARROM_SCREENS_DIR) + "/framing_" + GetParam().name + ".png", &error))
      << error;
  int pockets = 0;
  for (int i = 0; i < 4; ++i) {
    platform::Object* sensor = Engine().CurrentScene().FindByName("PocketSensor" + std::to_string(i));
    ASSERT_NE(sensor, nullptr) << i;
    ++pockets;
    const platform::Collider* hole = sensor->GetComponent<platform::Collider>();
    ASSERT_NE(hole, nullptr);
    const float radius = 0.5f * hole->Bounds().Size().x;
    const glm::vec3 c = sensor->GetTransform().Position();
    // The pocket's mouth on the surface, all round.
    for (int a = 0; a < 8; ++a) {
      const float angle = static_cast<float>(a) * 0.785398f;
      const glm::vec3 rim{c.x + radius * std::cos(angle), match::kBoardHeight,
                          c.z + radius * std::sin(angle)};
      const glm::vec3 p = OnScreen(rim);
      EXPECT_TRUE(InPicture(rim)) << "pocket " << i << " at " << p.x << ", " << p.y;
    }
  }
  EXPECT_EQ(pockets, 4);
  for (const float x : {-3.7f, 3.7f}) {
    for (const float z : {-3.7f, 3.7f})
      EXPECT_TRUE(InPicture({x, match::kBoardHeight, z})) << "surface corner " << x << ", " << z;
  }
}

TEST_P(ViewFraming, TheBaselineLiesLowAndClearOfTheSliderAndTheHud) {
  const ScreenRect baseline = BaselineOnScreen();
  EXPECT_GE(baseline.min.x, 0.0f);
  EXPECT_LE(baseline.max.x, Screen().x);
  EXPECT_GT(baseline.min.y, 0.0f);
  EXPECT_LT(baseline.max.y, 0.4f * Screen().y) << "the baseline is in the lower part of the picture";
  for (const char* widget : {"SpeedSlider", "SliderHandle", "MatchHud"}) {
    const ScreenRect rect = RectOf(widget);
    EXPECT_FALSE(Overlap(baseline, rect))
        << widget << " " << Describe(rect) << " covers the baseline " << Describe(baseline);
  }
}

TEST_P(ViewFraming, TheStraightAheadButtonIsReadableAndClearOfTheOtherControls) {
  const ScreenRect button = RectOf("StraightAheadButton");
  EXPECT_GE(button.min.x, 0.0f);
  EXPECT_GE(button.min.y, 0.0f);
  EXPECT_LE(button.max.x, Screen().x);
  EXPECT_LE(button.max.y, Screen().y);
  for (const char* widget : {"SpeedSlider", "SliderHandle", "PauseButton", "MatchHud"}) {
    const ScreenRect rect = RectOf(widget);
    EXPECT_FALSE(Overlap(button, rect))
        << widget << " " << Describe(rect) << " meets the button " << Describe(button);
  }
  EXPECT_FALSE(Overlap(button, BaselineOnScreen())) << "the button covers the baseline";
  // The label: drawn, at least 12 pixels high, and inside its button.
  platform::Object* object = Engine().CurrentScene().FindByName("StraightAheadButton");
  ASSERT_NE(object, nullptr);
  auto* label = object->GetComponent<platform::ui::TextLabel>();
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->text.empty());
  const float scale = platform::ui::UiLayout::CanvasScale({1080.0f, 1920.0f}, Screen(), 0.5f);
  EXPECT_GE(label->fontSize * scale, platform::ui::UiLayout::kMinTextPixels);
  EXPECT_LE(label->fontSize * scale, button.max.y - button.min.y);
  const platform::render::ImageRgba shown = Draw();
  const std::string text = label->text;
  label->text.clear();
  const platform::render::ImageRgba blank = Draw();
  label->text = text;
  int changed = 0;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const size_t at =
          (static_cast<size_t>(y) * static_cast<size_t>(shown.width) + static_cast<size_t>(x)) * 4u;
      int difference = 0;
      for (int c = 0; c < 3; ++c)
        difference += std::abs(shown.pixels[at + c] - blank.pixels[at + c]);
      if (difference > 24) {
        ++changed;
        const glm::vec2 p(static_cast<float>(x), static_cast<float>(shown.height - 1 - y));
        EXPECT_TRUE(p.x >= button.min.x && p.x <= button.max.x && p.y >= button.min.y && p.y <= button.max.y)
            << "the label spills out of its button at " << p.x << ", " << p.y;
      }
    }
  }
  EXPECT_GT(changed, 40) << "the label is drawn";
}

TEST_P(ViewFraming, ATapOnStraightAheadAfterASidewaysTurnAimsUpTheBoard) {
  window_->SetDrawing(true);  // the screen was reached undrawn; the widgets take touches in drawn frames
  // What is drawn does not matter here, only that the frames are drawn: the cheapest level will do
  // (at High a frame of the tall phone costs the software renderer two seconds).
  services_->quality->SetLevel(0);
  platform::input::ScriptedTouches* finger = window_->Script();
  ASSERT_NE(finger, nullptr);
  auto* input = Engine().FindService<platform::input::Input>();
  ASSERT_NE(input, nullptr);
  const float scale = platform::ui::UiLayout::CanvasScale({1080.0f, 1920.0f}, Screen(), 0.5f);
  const auto frame = [this] { window_->Frame(1.0f / 60.0f); };
  const auto heading = [this] {
    const glm::vec3 g = manager_->verticalMovement2->GetTransform().Forward();
    return glm::degrees(std::atan2(g.x, g.z));
  };
  // A sideways stroke on the open board between the rack and the baseline: 3 × 200 layout pixels.
  const glm::vec2 board(OnScreen({1.2f, match::kBoardHeight, -1.2f}));
  ASSERT_FALSE(input->IsOverUi(board));
  finger->Press(0, board);
  frame();
  for (int i = 0; i < 3; ++i) {
    finger->Move(0, {200.0f * scale, 0.0f});
    frame();
  }
  finger->Release(0);
  frame();
  frame();
  ASSERT_NEAR(heading(), 18.0f, 0.05f) << "at sensitivity 1.5 a 600-pixel stroke turns the view 18 degrees";
  const glm::vec2 tap = RectOf("StraightAheadButton").Centre();
  finger->Press(0, tap);
  frame();
  finger->Release(0);
  for (int i = 0; i < 10; ++i)
    frame();
  EXPECT_NEAR(heading(), 0.0f, 1e-3f) << "the stroke goes straight up the board";
  const glm::vec3 view = camera_->GetObject().GetTransform().Forward();
  EXPECT_NEAR(view.x, 0.0f, 1e-4f) << "and so does the view";
}

INSTANTIATE_TEST_SUITE_P(Screens, ViewFraming,
                         ::testing::Values(FramingCase{"Phone360x640", {360, 640}},
                                           FramingCase{"Window1280x720", {1280, 720}},
                                           FramingCase{"TallPhone1080x2400", {1080, 2400}}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace app
