// The game's screens rendered off-screen and checked for what must be on them. A thing counts as
// visible when hiding it changes the picture where it should be. The pictures are kept in the
// build folder's screens/ for a reviewer to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/game_queries.hpp"
#include "app/common/game_services.hpp"
#include "app/common/game_window.hpp"
#include "app/common/screen_capture.hpp"
#include "app/sim/scenario.hpp"
#include "app/sim/scenario_runner.hpp"
#include "content/game_content.hpp"
#include "content/mode_table.hpp"
#include "match/game_manager.hpp"
#include "match/table_heights.hpp"
#include "match/turn_camera.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_layout.hpp"
#include "support/offscreen_gl.hpp"

namespace app {
namespace {

constexpr glm::ivec2 kSize{360, 640};  // the smallest phone the layouts are made for

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    CommonOptions options;
    GameSetup setup = MakeGameServices(options, PrefsPlace::kInMemory);
    ASSERT_TRUE(setup.services) << setup.error;
    services_ = std::move(setup.services);
    platform::render::testing_support::KeepGlLibraryLoaded();
    std::string error;
    window_ = GameWindow::OpenOffscreen(*services_, kSize, error);
    if (!window_)
      GTEST_SKIP() << "no off-screen OpenGL here: " << error;
    services_->engine->LoadScene(content::kMainSceneIndex);
  }
  void TearDown() override {
    window_.reset();
    services_.reset();
  }

  platform::Engine& Engine() { return *services_->engine; }
  platform::render::ImageRgba Draw() { return window_->FrameToImage(0.0f); }

  void Save(const platform::render::ImageRgba& image, const std::string& name) {
    std::filesystem::create_directories(CARROM_SCREENS_DIR);
    std::string error;
    EXPECT_TRUE(platform::render::WritePng(image, std::string(CARROM_SCREENS_DIR) + "/" + name, &error))
        << error;
  }

  /// How many pixels inside `rect` (pixels, y upward) change when `hide` is applied (and undone).
  int ChangedPixels(platform::ui::ScreenRect rect, const std::function<void(bool)>& hide) {
    const platform::render::ImageRgba shown = Draw();
    hide(true);
    const platform::render::ImageRgba hidden = Draw();
    hide(false);
    int changed = 0;
    const int x0 = std::max(0, static_cast<int>(rect.min.x));
    const int x1 = std::min(shown.width - 1, static_cast<int>(rect.max.x));
    const int y0 = std::max(0, static_cast<int>(rect.min.y));
    const int y1 = std::min(shown.height - 1, static_cast<int>(rect.max.y));
    for (int y = y0; y <= y1; ++y) {
      const size_t row = static_cast<size_t>(shown.height - 1 - y);  // pictures start at the top
      for (int x = x0; x <= x1; ++x) {
        const size_t at = (row * static_cast<size_t>(shown.width) + static_cast<size_t>(x)) * 4u;
        int difference = 0;
        for (int c = 0; c < 3; ++c)
          difference += std::abs(shown.pixels[at + c] - hidden.pixels[at + c]);
        if (difference > 24)
          ++changed;
      }
    }
    return changed;
  }

  int ChangedWhenInactive(platform::Object& object, platform::ui::ScreenRect rect) {
    return ChangedPixels(rect, [&](bool hide) { object.SetActive(!hide); });
  }
  int ChangedWhenBlank(platform::Object& labelObject) {
    auto* label = labelObject.GetComponent<platform::ui::TextLabel>();
    if (label == nullptr)
      return 0;
    const std::string text = label->text;
    std::optional<platform::ui::ScreenRect> rect = platform::ui::ScreenRectOf(labelObject, glm::vec2(kSize));
    if (!rect)
      return 0;
    return ChangedPixels(*rect, [&](bool hide) { label->text = hide ? std::string() : text; });
  }

  /// The square of `radius` pixels about where a world point shows.
  platform::ui::ScreenRect Around(glm::vec3 world, float radius) {
    platform::render::Camera* camera = MainCamera(Engine());
    EXPECT_NE(camera, nullptr);
    if (camera == nullptr)
      return {};
    const glm::vec3 at = platform::render::WorldToScreenPoint(*camera, glm::vec2(kSize), world);
    return {glm::vec2(at) - radius, glm::vec2(at) + radius};
  }

  match::GameManager* Match() { return RunningMatch(Engine()); }

  std::optional<GameServices> services_;
  std::unique_ptr<GameWindow> window_;
};

TEST_F(ScreensTest, MenuShowsEveryModesButtonOverTheTable) {
  ASSERT_TRUE(BringToScreen(*window_, Screen::kMenu));
  Save(Draw(), "menu.png");
  // A button for each mode, its text drawn, inside the screen and clear of the others.
  std::vector<platform::ui::ScreenRect> placed;
  for (const char* name : {"TournamentButton", "QuickPlayButton", "FreeStyleButton", "TimeTrialButton"}) {
    platform::Object* button = Engine().CurrentScene().FindByName(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_GT(ChangedWhenBlank(*button), 40) << name << "'s text is drawn";
    std::optional<platform::ui::ScreenRect> rect = platform::ui::ScreenRectOf(*button, glm::vec2(kSize));
    ASSERT_TRUE(rect) << name;
    EXPECT_GE(rect->min.x, 0.0f) << name;
    EXPECT_GE(rect->min.y, 0.0f) << name;
    EXPECT_LE(rect->max.x, static_cast<float>(kSize.x)) << name;
    EXPECT_LE(rect->max.y, static_cast<float>(kSize.y)) << name;
    for (const platform::ui::ScreenRect& other : placed) {
      EXPECT_TRUE(rect->max.y <= other.min.y || rect->min.y >= other.max.y)
          << name << " overlaps another button";
    }
    placed.push_back(*rect);
  }
  // The table turns behind the menu: much of it shows around the buttons.
  platform::Object* board = Engine().CurrentScene().FindWithTag("FullBoard");
  ASSERT_NE(board, nullptr);
  EXPECT_GT(ChangedWhenInactive(*board, {glm::vec2(0.0f), glm::vec2(kSize)}), 5000);
}

TEST_F(ScreensTest, MatchShowsEveryPieceTheSliderAndTheBanner) {
  ASSERT_TRUE(BringToScreen(*window_, Screen::kMatch));
  Save(Draw(), "match.png");
  match::GameManager* manager = Match();
  ASSERT_NE(manager, nullptr);
  std::vector<platform::RigidBody*> pieces = manager->PuckBodies(false);
  EXPECT_EQ(pieces.size(), 19u);
  pieces.push_back(manager->StrikerBody());
  for (platform::RigidBody* piece : pieces) {
    ASSERT_NE(piece, nullptr);
    auto* look = piece->GetObject().GetComponentInChildren<platform::render::MeshRenderer>();
    ASSERT_NE(look, nullptr) << piece->GetObject().Name();
    const int changed = ChangedPixels(Around(piece->GetTransform().Position(), 3.0f),
                                      [&](bool hide) { look->SetEnabled(!hide); });
    EXPECT_GT(changed, 4) << piece->GetObject().Name() << " is not visible from the player's view";
  }
  platform::Object* slider = manager->speedSlider.Get();
  ASSERT_NE(slider, nullptr);
  ASSERT_TRUE(slider->ActiveInHierarchy());
  std::optional<platform::ui::ScreenRect> sliderRect = platform::ui::ScreenRectOf(*slider, glm::vec2(kSize));
  ASSERT_TRUE(sliderRect);
  EXPECT_GT(ChangedWhenInactive(*slider, *sliderRect), 100) << "the force slider and its handle are drawn";
  // The board's surface between the rack and the player's baseline.
  platform::Object* board = Engine().CurrentScene().FindWithTag("FullBoard");
  ASSERT_NE(board, nullptr);
  EXPECT_GT(ChangedWhenInactive(*board, Around(glm::vec3(0.0f, match::kBoardHeight, -1.2f), 10.0f)), 300);
}

TEST_F(ScreensTest, GameOverPanelShowsTitleAndScore) {
  ASSERT_TRUE(BringToScreen(*window_, Screen::kGameOver));
  Save(Draw(), "gameover.png");
  match::GameManager* manager = Match();
  ASSERT_NE(manager, nullptr);
  platform::Object* title = manager->gameOverTitle.Get();
  platform::Object* score = manager->gameOverScore.Get();
  ASSERT_NE(title, nullptr);
  ASSERT_NE(score, nullptr);
  EXPECT_GT(ChangedWhenBlank(*title), 60) << "the title's text is drawn";
  EXPECT_GT(ChangedWhenBlank(*score), 30) << "the score is drawn";
}

// The picture `carrom-sim --quickplay --show-board --screenshot` renders (what scripts/play writes
// without a display): the simulator picks its mode at once, before the menu's cover has faded, and
// the menu must not come back over the match. Nothing of it is drawn in the end picture (hiding
// the menu changes no pixel, no mode button's text shows), and there is no pause button.
TEST_F(ScreensTest, TheSimulatorsEndPictureShowsNothingOfTheMenu) {
  window_->SetDrawing(false);
  Scenario scenario;  // Quick Play, seed 1, to the game-over panel, as carrom-sim --quickplay
  scenario.until.kind = ScenarioUntil::Kind::GameOver;
  std::ostringstream events;
  ScenarioRunner runner(scenario, *services_, events);
  ASSERT_EQ(runner.Run(), 0) << events.str();
  for (int i = 0; i < 240; ++i)  // the score's count-up, as the simulator lets it run
    window_->Frame(1.0f / 60.0f);
  Save(Draw(), "sim_end.png");
  match::GameManager* manager = Match();
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->gameOverPanel->ActiveInHierarchy());
  match::TurnCamera* menuSide = MenuSide(Engine());
  ASSERT_NE(menuSide, nullptr);
  platform::Object* menu = menuSide->menuCanvas.Get();
  ASSERT_NE(menu, nullptr);
  const bool menuShown = menu->ActiveSelf();
  EXPECT_EQ(ChangedPixels({glm::vec2(0.0f), glm::vec2(kSize)},
                          [&](bool hide) { menu->SetActive(hide ? false : menuShown); }),
            0)
      << "the menu shows in the end picture";
  for (const char* name : {"TournamentButton", "QuickPlayButton", "FreeStyleButton", "TimeTrialButton"}) {
    platform::Object* button = Engine().CurrentScene().FindByName(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(ChangedWhenBlank(*button), 0) << name << "'s text shows through the game-over panel";
  }
  platform::Object* pauseButton = Engine().CurrentScene().FindByName("PauseButton");
  ASSERT_NE(pauseButton, nullptr);
  EXPECT_FALSE(pauseButton->ActiveInHierarchy()) << "a pause button on the game-over panel";
}

TEST_F(ScreensTest, PauseMenuStandsOverTheStoppedMatchAndMenuShowsTheLoadingScreen) {
  ASSERT_TRUE(BringToScreen(*window_, Screen::kPause));
  Save(Draw(), "pause.png");
  EXPECT_EQ(Engine().TimeScale(), 0.0f) << "paused";
  for (const char* name : {"PauseTitle", "ResumeButton", "MenuButton", "QuitButton", "RateButton"}) {
    platform::Object* widget = Engine().CurrentScene().FindByName(name);
    ASSERT_NE(widget, nullptr) << name;
    EXPECT_GT(ChangedWhenBlank(*widget), 30) << name << "'s text is drawn";
  }
  platform::Object* menuButton = Engine().CurrentScene().FindByName("MenuButton");
  menuButton->GetComponent<platform::ui::Button>()->Click();
  for (int i = 0; i < 30; ++i)
    window_->Frame(1.0f / 60.0f);
  EXPECT_EQ(Engine().TimeScale(), 1.0f) << "going back to the menu resumes the game";
  Save(Draw(), "loading.png");
  platform::Object* text = Engine().CurrentScene().FindByName("LoadingText");
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(text->ActiveInHierarchy());
  EXPECT_GT(ChangedWhenBlank(*text), 60) << "the loading screen's text is drawn";
}

/// What the match screen of one mode shows once the player may place the striker, and what it must
/// not: another mode's panels.
struct ModeMatchCase {
  const char* mode;
  /// Labels whose text is drawn (hiding the text changes the picture).
  std::vector<const char*> labels;
  /// Widgets drawn as a whole (hiding them changes the picture): the side's colour swatches.
  std::vector<const char*> widgets;
  /// Panels that are not shown in this mode.
  std::vector<const char*> absent;
  /// The panel shown for a few seconds as the match begins, with every text on it drawn; empty for
  /// none.
  const char* opening;
};

void PrintTo(const ModeMatchCase& c, std::ostream* out) {
  *out << c.mode;
}

class ModeScreensTest : public ScreensTest, public ::testing::WithParamInterface<ModeMatchCase> {
 protected:
  platform::Object* Find(const char* name) { return Engine().CurrentScene().FindByName(name); }
  int ChangedWhenHidden(platform::Object& widget) {
    std::optional<platform::ui::ScreenRect> rect = platform::ui::ScreenRectOf(widget, glm::vec2(kSize));
    return rect ? ChangedWhenInactive(widget, *rect) : 0;
  }
};

TEST_P(ModeScreensTest, MatchShowsTheModesPanels) {
  const ModeMatchCase& c = GetParam();
  ASSERT_TRUE(BringToScreen(*window_, Screen::kMatch, c.mode));
  Save(Draw(), std::string("match_") + c.mode + ".png");
  match::GameManager* manager = Match();
  ASSERT_NE(manager, nullptr);
  const content::ModeEntry* entry = content::FindMode(c.mode);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->findController(manager->GetObject()), manager) << "the button started its own mode";
  for (const char* name : c.labels) {
    platform::Object* label = Find(name);
    ASSERT_NE(label, nullptr) << name;
    ASSERT_TRUE(label->ActiveInHierarchy()) << name << " is shown";
    EXPECT_GT(ChangedWhenBlank(*label), 20) << name << "'s text is drawn";
  }
  for (const char* name : c.widgets) {
    platform::Object* widget = Find(name);
    ASSERT_NE(widget, nullptr) << name;
    ASSERT_TRUE(widget->ActiveInHierarchy()) << name << " is shown";
    EXPECT_GT(ChangedWhenHidden(*widget), 40) << name << " is drawn";
  }
  for (const char* name : c.absent) {
    platform::Object* panel = Find(name);
    ASSERT_NE(panel, nullptr) << name;
    EXPECT_FALSE(panel->ActiveInHierarchy()) << name << " belongs to another mode";
  }
}

/// The modes whose match opens with a panel of their own.
class ModeOpeningTest : public ModeScreensTest {};

TEST_P(ModeOpeningTest, OpeningPanelIsDrawnAsTheMatchBegins) {
  const ModeMatchCase& c = GetParam();
  ASSERT_TRUE(BringToScreen(*window_, Screen::kMenu));
  ASSERT_TRUE(LaunchMode(Engine(), c.mode));
  platform::Object* panel = Find(c.opening);
  ASSERT_NE(panel, nullptr);
  for (int frame = 0; frame < 60 * 60 && !panel->ActiveInHierarchy(); ++frame)
    window_->Frame(1.0f / 60.0f);
  ASSERT_TRUE(panel->ActiveInHierarchy()) << c.opening << " never came up";
  // Another second for the glide's end and the panel's pictures.
  for (int frame = 0; frame < 30; ++frame)
    window_->Frame(1.0f / 60.0f);
  ASSERT_TRUE(panel->ActiveInHierarchy()) << c.opening << " stays up longer than half a second";
  Save(Draw(), std::string("opening_") + c.mode + ".png");
  int texts = 0;
  for (auto* label : panel->GetComponentsInChildren<platform::ui::TextLabel>()) {
    if (label->text.empty())
      continue;
    ++texts;
    EXPECT_GT(ChangedWhenBlank(label->GetObject()), 20) << "\"" << label->text << "\" is drawn";
  }
  EXPECT_GT(texts, 0) << c.opening << " has its text";
  // Free Style's three puck pictures: each is drawn, with a picture of its own.
  for (const char* name : {"WhitePuckImg", "RedPuckImg", "BlackPuckImg"}) {
    if (std::string(c.mode) != "FreeStyle")
      break;
    platform::Object* column = Find(name);
    ASSERT_NE(column, nullptr) << name;
    platform::Object* picture = column->FindDescendant("PuckPicture");
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_FALSE(picture->GetComponent<platform::ui::Image>()->sprite.empty())
        << name << " has its puck's picture";
    EXPECT_GT(ChangedWhenHidden(*picture), 100) << name << " is drawn";
  }
}

const std::vector<ModeMatchCase>& ModeCases() {
  static const std::vector<ModeMatchCase> cases{
      ModeMatchCase{.mode = "QuickPlay",
                    .labels = {},
                    .widgets = {"PuckImage"},
                    .absent = {"TournamentScore", "TimeInfo", "FreeStyleInfo", "TimeTrialTip", "BoardNo"},
                    .opening = nullptr},
      ModeMatchCase{.mode = "Tournament",
                    .labels = {"PlayerPoints", "BotPoints", "PlayerPointsCaption", "BotPointsCaption"},
                    .widgets = {"Swatch"},
                    .absent = {"TimeInfo", "FreeStyleInfo", "TimeTrialTip"},
                    .opening = "BoardNo"},
      ModeMatchCase{.mode = "FreeStyle",
                    .labels = {"PlayerPoints", "BotPoints", "PlayerPointsCaption", "BotPointsCaption"},
                    .widgets = {},
                    .absent = {"TimeInfo", "TimeTrialTip", "BoardNo", "PuckImage"},
                    .opening = "FreeStyleInfo"},
      ModeMatchCase{.mode = "TimeTrial",
                    .labels = {},
                    .widgets = {"TimeText"},  // its text is rewritten every frame
                    .absent = {"TournamentScore", "FreeStyleInfo", "BoardNo", "PuckImage"},
                    .opening = "TimeTrialTip"}};
  return cases;
}

std::vector<ModeMatchCase> OpeningCases() {
  std::vector<ModeMatchCase> opening;
  for (const ModeMatchCase& c : ModeCases()) {
    if (c.opening != nullptr)
      opening.push_back(c);
  }
  return opening;
}

std::string CaseName(const ::testing::TestParamInfo<ModeMatchCase>& shown) {
  return shown.param.mode;
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ModeScreensTest, ::testing::ValuesIn(ModeCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(ModesWithAnOpeningPanel, ModeOpeningTest, ::testing::ValuesIn(OpeningCases()),
                         CaseName);

}  // namespace
}  // namespace app
