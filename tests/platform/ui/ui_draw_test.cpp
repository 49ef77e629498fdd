#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "platform/render/window.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_layout.hpp"
#include "support/offscreen_gl.hpp"
#include "ui_test_scene.hpp"

namespace platform::ui {
namespace {

using ui_testing::Widget;

std::unique_ptr<render::Window> OpenOffscreen(glm::ivec2 size) {
  unsetenv("DISPLAY");
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::render::testing_support::KeepGlLibraryLoaded();
  render::WindowDef def;
  def.width = size.x;
  def.height = size.y;
  def.offscreen = true;
  return std::move(render::Window::Open(def).window);
}

struct Rgba {
  int r, g, b, a;
};

/// Reads a pixel of a picture whose rows start at the top, at screen coordinates with y upward.
Rgba At(const render::ImageRgba& image, int x, int yUp) {
  const int row = image.height - 1 - yUp;
  const uint8_t* p =
      image.pixels.data() +
      (static_cast<size_t>(row) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4u;
  return {p[0], p[1], p[2], p[3]};
}

bool Near(Rgba a, Rgba b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

struct Screen {
  glm::ivec2 size;
};

void PrintTo(const Screen& screen, std::ostream* os) {
  *os << screen.size.x << " × " << screen.size.y;
}

class UiDrawing : public testing::TestWithParam<Screen> {};

// A dark-blue panel with a white label in its top half, a slider with the default look beside it
// and a round sprite; everything else must stay the cleared black.
TEST_P(UiDrawing, PanelLabelSliderAndSpriteWhereTheyBelongNothingElse) {
  const glm::ivec2 screen = GetParam().size;
  std::unique_ptr<render::Window> window = OpenOffscreen(screen);
  if (!window)
    GTEST_SKIP() << "no off-screen OpenGL context on this machine";
  ASSERT_EQ(window->DrawableSize(), screen);

  Engine engine;
  input::Input input;
  render::AssetLibrary assets;
  render::ImageRgba green{8, 8, {}};
  for (int i = 0; i < 64; ++i)
    green.pixels.insert(green.pixels.end(), {40, 220, 60, 255});
  assets.AddTexture("GreenDisc", green);
  auto ui = std::make_unique<UiSystem>(input, assets, window.get());
  engine.AddSubsystem(*ui);

  Scene& scene = engine.CurrentScene();
  Object& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  Object& panel = Widget(scene, "Panel", &canvas, {0.5f, 0.5f}, {-150, 0}, {600, 800});
  panel.AddComponent<Image>().color = {0.1f, 0.2f, 0.6f, 1.0f};
  Object& labelObject = Widget(scene, "Label", &panel, {0.5f, 0.75f}, {0, 0}, {560, 200});
  auto& label = labelObject.AddComponent<TextLabel>();
  label.text = "PLAY 42";
  label.fontSize = 90.0f;
  label.bold = true;
  Object& sliderObject = Widget(scene, "Slider", &canvas, {0.5f, 0.5f}, {350, 0}, {120, 700});
  auto& slider = sliderObject.AddComponent<Slider>();
  slider.vertical = true;
  slider.topIsMinimum = true;
  slider.SetValue(0.5f);
  Object& disc = Widget(scene, "Disc", &canvas, {0.5f, 0.1f}, {0, 0}, {200, 200});
  auto& discImage = disc.AddComponent<Image>();
  discImage.sprite = "GreenDisc";
  discImage.round = true;

  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  engine.RunFrame(ui_testing::kFrame);
  const render::ImageRgba image = window->ReadPixels();
  ASSERT_EQ(image.width, screen.x);

  // Next to the test program, in the build folder, to look at.
  std::error_code noLink;
  const auto folder = std::filesystem::read_symlink("/proc/self/exe", noLink).parent_path();
  const auto path = (noLink ? std::filesystem::temp_directory_path() : folder) /
                    ("ui_draw_" + std::to_string(screen.x) + "x" + std::to_string(screen.y) + ".png");
  std::string error;
  EXPECT_TRUE(render::WritePng(image, path.string(), &error)) << error;

  const auto layout = UiLayout::Build(scene, glm::vec2(screen));
  ScreenRect panelRect;
  ScreenRect labelRect;
  ScreenRect sliderRect;
  ScreenRect discRect;
  for (const auto& element : layout[0].elements) {
    if (element.object == &panel)
      panelRect = element.rect;
    if (element.object == &labelObject)
      labelRect = element.rect;
    if (element.object == &sliderObject)
      sliderRect = element.rect;
    if (element.object == &disc)
      discRect = element.rect;
  }
  const Rgba panelColour{26, 51, 153, 255};
  const Rgba black{0, 0, 0, 255};

  // The panel's colour in its lower part, away from the label.
  const glm::ivec2 inPanel(panelRect.Centre().x, panelRect.min.y + panelRect.Size().y * 0.2f);
  EXPECT_TRUE(Near(At(image, inPanel.x, inPanel.y), panelColour, 3));

  // Text: bright pixels inside the label's rect, and only there within the panel.
  int bright = 0;
  int brightOutsideLabel = 0;
  for (int y = static_cast<int>(panelRect.min.y) + 1; y < static_cast<int>(panelRect.max.y) - 1; ++y) {
    for (int x = static_cast<int>(panelRect.min.x) + 1; x < static_cast<int>(panelRect.max.x) - 1; ++x) {
      const Rgba p = At(image, x, y);
      if (p.r > 180 && p.g > 180 && p.b > 180) {
        (labelRect.Contains({x, y}) ? bright : brightOutsideLabel) += 1;
      }
    }
  }
  const float textPixels = UiLayout::TextPixels(label.fontSize, layout[0].scale);
  EXPECT_GT(bright, static_cast<int>(textPixels * textPixels * 0.5f)) << "the label's glyphs are drawn";
  EXPECT_EQ(brightOutsideLabel, 0);

  // The slider's default look: a track through its middle and a knob halfway down.
  const Rgba mid =
      At(image, static_cast<int>(sliderRect.Centre().x), static_cast<int>(sliderRect.Centre().y));
  EXPECT_GT(mid.r + mid.g + mid.b, 600) << "the knob is light";
  const Rgba trackNearTop =
      At(image, static_cast<int>(sliderRect.Centre().x), static_cast<int>(sliderRect.max.y) - 3);
  EXPECT_FALSE(Near(trackNearTop, black, 8)) << "the track runs to the top";

  // The sprite in its rect, with round corners.
  const Rgba discCentre =
      At(image, static_cast<int>(discRect.Centre().x), static_cast<int>(discRect.Centre().y));
  EXPECT_TRUE(Near(discCentre, {40, 220, 60, 255}, 6));
  EXPECT_TRUE(
      Near(At(image, static_cast<int>(discRect.min.x) + 1, static_cast<int>(discRect.min.y) + 1), black, 8))
      << "a round sprite leaves its rect's corners empty";

  // Nothing outside the widgets (one pixel of slack for anti-aliased edges).
  const auto inside = [](const ScreenRect& r, int x, int y) {
    return x >= r.min.x - 1 && x <= r.max.x + 1 && y >= r.min.y - 1 && y <= r.max.y + 1;
  };
  int stray = 0;
  for (int y = 0; y < screen.y; ++y) {
    for (int x = 0; x < screen.x; ++x) {
      if (inside(panelRect, x, y) || inside(sliderRect, x, y) || inside(discRect, x, y))
        continue;
      if (!Near(At(image, x, y), black, 0))
        ++stray;
    }
  }
  EXPECT_EQ(stray, 0) << "see " << path;

  ui.reset();  // the UI's GL objects go before the context
}

INSTANTIATE_TEST_SUITE_P(Screens, UiDrawing, testing::Values(Screen{{360, 640}}, Screen{{1080, 1920}}),
                         [](const testing::TestParamInfo<Screen>& param) {
                           return std::to_string(param.param.size.x) + "x" +
                                  std::to_string(param.param.size.y);
                         });

}  // namespace
}  // namespace platform::ui
