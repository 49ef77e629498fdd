// The table as the player sees it, drawn off-screen by the real renderer: a catalogue board with
// its pucks racked and the striker on the baseline. Each picture is saved as
// screens/look_<name>.png in the test's working folder (the build's tests folder) for a person to
// look at; the checks below are what must hold in any of them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/common/game_services.hpp"
#include "content/board_template.hpp"
#include "content/visuals/visual_names.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/window.hpp"
#include "support/offscreen_gl.hpp"

namespace {

using platform::render::ImageRgba;

struct Pose {
  glm::vec3 position;
  glm::vec3 euler;  // degrees
};

/// From the player's chair: behind and above the near rail, looking down at 45 degrees. The
/// middle of the picture falls on open wood between the baseline and the racked pucks.
constexpr Pose kChair{{0.0f, 2.661f + 6.5f, -8.5f}, {45.0f, 0.0f, 0.0f}};
/// Straight down over the centre, the whole board in view.
constexpr Pose kAbove{{0.0f, 2.661f + 13.0f, 0.0f}, {90.0f, 0.0f, 0.0f}};
/// Low over the board, looking into the near left pocket: the frame's profile, the hole and its net.
constexpr Pose kCorner{{-2.3f, 2.661f + 1.2f, -2.0f}, {35.0f, 218.0f, 0.0f}};
/// From across the room, low: the frame's outside, the stand and the nets under the board.
constexpr Pose kSide{{6.5f, 3.2f, -8.0f}, {6.0f, -39.0f, 0.0f}};
/// Close over the rack from the player's side: the pucks' rings and bevels.
constexpr Pose kRack{{0.0f, 2.661f + 1.3f, -2.0f}, {38.0f, 0.0f, 0.0f}};

class LookRender : public ::testing::Test {
 protected:
  static constexpr int kWidth = 720;
  static constexpr int kHeight = 1280;

  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    platform::render::testing_support::KeepGlLibraryLoaded();
    platform::render::WindowDef def;
    def.width = kWidth;
    def.height = kHeight;
    def.offscreen = true;
    platform::render::WindowResult opened = platform::render::Window::Open(def);
    window_ = opened.window.release();
    if (window_ == nullptr)
      openError_ = opened.error;
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }

  void SetUp() override {
    if (window_ == nullptr)
      GTEST_SKIP() << "no off-screen OpenGL context on this machine: " << openError_;
    app::CommonOptions options;
    setup_ = app::MakeGameServices(options, app::PrefsPlace::kInMemory);
    ASSERT_TRUE(setup_.services) << setup_.error;
    renderer_ =
        std::make_unique<platform::render::RenderSystem>(*window_, *setup_.services->assets, quality_);
    engine().AddSubsystem(*renderer_);
  }
  void TearDown() override {
    if (renderer_)
      engine().RemoveSubsystem(*renderer_);
  }

  platform::Engine& engine() { return *setup_.services->engine; }
  const content::GameContent& content() { return *setup_.services->content; }

  /// Sets up the table of these catalogue entries and a camera at `pose`.
  platform::render::Camera& Table(int board, int striker, int puckSet, Pose pose) {
    platform::Scene& scene = engine().CurrentScene();
    scene.Clone(content().boards.at(static_cast<size_t>(board)));
    scene.Clone(content().strikers.at(static_cast<size_t>(striker)));
    scene.Clone(content().puckSets.at(static_cast<size_t>(puckSet)));
    platform::Object& cameraObject = scene.CreateObject("LookCamera");
    cameraObject.GetTransform().SetPosition(pose.position);
    cameraObject.GetTransform().SetEulerAngles(pose.euler);
    camera_ = &cameraObject.AddComponent<platform::render::Camera>();
    return *camera_;
  }
  void MoveCamera(Pose pose) {
    camera_->GetTransform().SetPosition(pose.position);
    camera_->GetTransform().SetEulerAngles(pose.euler);
  }

  /// Draws a frame and saves it as screens/look_<name>.png.
  ImageRgba Draw(const std::string& name) {
    engine().RunFrame(1.0f / 60.0f);
    ImageRgba image = window_->ReadPixels();
    std::filesystem::create_directories("screens");
    std::string error;
    EXPECT_TRUE(platform::render::WritePng(image, "screens/look_" + name + ".png", &error)) << error;
    return image;
  }

  static glm::vec3 At(const ImageRgba& image, int x, int y) {
    const size_t at =
        (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4u;
    return glm::vec3(image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]) / 255.0f;
  }
  /// The picture's colour where a world point shows.
  glm::vec3 AtWorld(const ImageRgba& image, glm::vec3 world) const {
    const glm::vec3 screen =
        platform::render::WorldToScreenPoint(*camera_, glm::vec2(image.width, image.height), world);
    const int x = std::clamp(static_cast<int>(screen.x), 0, image.width - 1);
    const int y = std::clamp(image.height - 1 - static_cast<int>(screen.y), 0, image.height - 1);
    return At(image, x, y);
  }

  /// Whether a lit colour is the same paint as `paint`: the same balance of channels (a light of
  /// nearly white changes brightness far more than hue) at a brightness a lit surface can have.
  static testing::AssertionResult SamePaint(glm::vec3 seen, glm::vec3 paint) {
    const float seenSum = seen.r + seen.g + seen.b;
    const float paintSum = paint.r + paint.g + paint.b;
    const glm::vec3 seenShare = seen / std::max(seenSum, 1e-3f);
    const glm::vec3 paintShare = paint / std::max(paintSum, 1e-3f);
    if (glm::length(seenShare - paintShare) < 0.05f && seenSum > 0.45f * paintSum &&
        seenSum < 1.6f * paintSum + 0.2f) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "seen (" << seen.r << ", " << seen.g << ", " << seen.b << ") for paint (" << paint.r << ", "
           << paint.g << ", " << paint.b << ")";
  }

  static inline platform::render::Window* window_ = nullptr;
  static inline std::string openError_;
  app::GameSetup setup_;
  platform::render::GraphicsQuality quality_;
  std::unique_ptr<platform::render::RenderSystem> renderer_;
  platform::render::Camera* camera_ = nullptr;
};

TEST_F(LookRender, FromThePlayersChairTheMiddleIsThePlayingSurfaceWithFrameAndPiecesAroundIt) {
  const content::BoardSpec& board = content().catalogue.boards[0];
  Table(0, 0, 0, kChair);
  const ImageRgba image = Draw("quick_play");
  ASSERT_EQ(image.width, kWidth);
  EXPECT_TRUE(SamePaint(At(image, kWidth / 2, kHeight / 2), board.look.surfaceColour));
  // The near rail's top is the frame's wood, darker than the surface.
  const glm::vec3 rail = AtWorld(image, {0.0f, 2.661f + 0.25f, -3.7f - 0.5f * board.look.frameWidth / 10.0f});
  EXPECT_LT(rail.r + rail.g + rail.b, 0.75f * glm::dot(board.look.surfaceColour, glm::vec3(1.0f)));
  // The red puck in the middle of the rack and the striker on the baseline.
  const content::PuckSetSpec& set = content().catalogue.puckSets[0];
  const glm::vec3 red = AtWorld(image, {0.0f, 2.696f + 0.035f, 0.0f});
  EXPECT_GT(red.r, red.g + 0.15f) << "the red puck (" << red.r << ", " << red.g << ", " << red.b
                                  << ") of paint (" << set.look.redPuck.colour.r << ", "
                                  << set.look.redPuck.colour.g << ")";
  const glm::vec3 striker = AtWorld(image, content::PlayerSpot() + glm::vec3(0.0f, 0.035f, 0.1f));
  EXPECT_TRUE(SamePaint(striker, content().catalogue.strikers[0].look.baseColour));
  // The floor round the table is not the empty room.
  const glm::vec3 floor = At(image, 8, 8);
  EXPECT_GT(floor.r + floor.g + floor.b, 0.12f);

  MoveCamera(kAbove);
  Draw("quick_play_above");
  MoveCamera(kCorner);
  Draw("quick_play_corner");
  MoveCamera(kRack);
  Draw("quick_play_rack");
  MoveCamera(kSide);
  Draw("quick_play_side");
}

class EachBoard : public LookRender, public testing::WithParamInterface<int> {};

TEST_P(EachBoard, ShowsItsOwnSurfaceFromThePlayersChair) {
  const int board = GetParam();
  Table(board, board % 9, board % 2, kChair);
  const ImageRgba image = Draw("board_" + std::to_string(board));
  EXPECT_TRUE(SamePaint(At(image, kWidth / 2, kHeight / 2),
                        content().catalogue.boards[static_cast<size_t>(board)].look.surfaceColour));
}

INSTANTIATE_TEST_SUITE_P(Boards, EachBoard, testing::Range(0, 10));

}  // namespace
