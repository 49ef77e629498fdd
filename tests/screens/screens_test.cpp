// The game's screens rendered off-screen and checked for what must be on them. A thing counts as
// visible when hiding it changes the picture where it should be. The pictures are kept in the
// build folder's screens/ for a reviewer to look at.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/common/game_queries.hpp"
#include "app/common/game_services.hpp"
#include "app/common/game_window.hpp"
#include "app/common/screen_capture.hpp"
#include "app/sim/scenario.hpp"
#include "app/sim/scenario_runner.hpp"
#include "content/board_geometry.hpp"
#include "content/board_template.hpp"
#include "content/catalogue.hpp"
#include "content/game_content.hpp"
#include "content/mode_table.hpp"
#include "content/visuals/board_textures.hpp"
#include "content/visuals/piece_textures.hpp"
#include "content/visuals/visual_names.hpp"
#include "controls/aim_guide.hpp"
#include "match/game_manager.hpp"
#include "match/puck_features.hpp"
#include "match/table_heights.hpp"
#include "match/tags.hpp"
#include "match/turn_camera.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_layout.hpp"
#include "record/pref_keys.hpp"
#include "support/offscreen_gl.hpp"

namespace app {
namespace {

constexpr glm::ivec2 kSize{360, 640};  // the smallest phone the layouts are made for

class ScreensTest : public ::testing::Test {
 protected:
  /// The window's size: the smallest phone unless a test says otherwise.
  [[nodiscard]] virtual glm::ivec2 WindowSize() const { return kSize; }
  /// The equipment chosen before the game starts: the first of each unless a test says otherwise.
  virtual void ChooseEquipment(platform::Prefs& /*prefs*/) {}
  /// Whether two states are compared in frames at the cheapest level (DrawToCompare): yes, unless a
  /// test compares what the level itself draws (shadows, edges).
  [[nodiscard]] virtual bool CompareAtTheCheapestLevel() const { return true; }

  void SetUp() override {
    size_ = WindowSize();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    CommonOptions options;
    GameSetup setup = MakeGameServices(options, PrefsPlace::kInMemory);
    ASSERT_TRUE(setup.services) << setup.error;
    services_ = std::move(setup.services);
    ChooseEquipment(*services_->prefs);
    platform::render::testing_support::KeepGlLibraryLoaded();
    std::string error;
    window_ = GameWindow::OpenOffscreen(*services_, size_, error);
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
  /// A frame for telling two states of the screen apart: what is drawn matters there, not how
  /// finely, so it is drawn at the cheapest level (a fraction of High's time in the software
  /// renderer) and the test's level is put back.
  platform::render::ImageRgba DrawToCompare() {
    if (!CompareAtTheCheapestLevel())
      return Draw();
    platform::render::GraphicsQuality& quality = *services_->quality;
    const int level = quality.CurrentLevel();
    quality.SetLevel(0);
    platform::render::ImageRgba image = Draw();
    quality.SetLevel(level);
    return image;
  }

  void Save(const platform::render::ImageRgba& image, const std::string& name) {
    std::filesystem::create_directories(CARROM_SCREENS_DIR);
    std::string error;
    EXPECT_TRUE(platform::render::WritePng(image, std::string(CARROM_SCREENS_DIR) + "/" + name, &error))
        << error;
  }

  /// For a run of checks on a screen that stands still, each of which puts back what it hid: while
  /// it lives, ChangedPixels and LargestChange compare with one picture of the screen as shown,
  /// drawn when it begins, instead of drawing the same screen again for every check. At its end the
  /// screen is drawn once more and must be that picture, so a screen that moved on meanwhile fails
  /// the test rather than being compared with a stale picture.
  class StillScreen {
   public:
    explicit StillScreen(ScreensTest& test) : test_(test) { test_.still_ = test_.DrawToCompare(); }
    ~StillScreen() {
      const platform::render::ImageRgba again = test_.DrawToCompare();
      EXPECT_TRUE(again.pixels == test_.still_->pixels) << "the screen changed during the checks";
      test_.still_.reset();
    }
    StillScreen(const StillScreen&) = delete;
    StillScreen& operator=(const StillScreen&) = delete;

   private:
    ScreensTest& test_;
  };

  /// The screen as shown, for a check to compare with: the still screen's picture, or drawn now.
  platform::render::ImageRgba Shown() { return still_ ? *still_ : DrawToCompare(); }

  /// How many pixels inside `rect` (pixels, y upward) change when `hide` is applied (and undone).
  int ChangedPixels(platform::ui::ScreenRect rect, const std::function<void(bool)>& hide) {
    const platform::render::ImageRgba shown = Shown();
    hide(true);
    const platform::render::ImageRgba hidden = DrawToCompare();
    hide(false);
    return ChangedBetween(shown, hidden, rect);
  }
  /// How many pixels inside `rect` differ between two pictures of the same size.
  static int ChangedBetween(const platform::render::ImageRgba& shown,
                            const platform::render::ImageRgba& hidden, platform::ui::ScreenRect rect) {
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

  /// The largest change of one pixel (the sum over its three colours) inside `rect` when `hide` is
  /// applied (and undone): a thing drawn over the rest changes some pixels fully, one drawn under a
  /// near-opaque panel only by what shows through it.
  int LargestChange(platform::ui::ScreenRect rect, const std::function<void(bool)>& hide) {
    const platform::render::ImageRgba shown = Shown();
    hide(true);
    const platform::render::ImageRgba hidden = DrawToCompare();
    hide(false);
    int largest = 0;
    const int x0 = std::max(0, static_cast<int>(rect.min.x));
    const int x1 = std::min(shown.width - 1, static_cast<int>(rect.max.x));
    const int y0 = std::max(0, static_cast<int>(rect.min.y));
    const int y1 = std::min(shown.height - 1, static_cast<int>(rect.max.y));
    for (int y = y0; y <= y1; ++y) {
      const size_t row = static_cast<size_t>(shown.height - 1 - y);
      for (int x = x0; x <= x1; ++x) {
        const size_t at = (row * static_cast<size_t>(shown.width) + static_cast<size_t>(x)) * 4u;
        int difference = 0;
        for (int c = 0; c < 3; ++c)
          difference += std::abs(shown.pixels[at + c] - hidden.pixels[at + c]);
        largest = std::max(largest, difference);
      }
    }
    return largest;
  }

  int ChangedWhenInactive(platform::Object& object, platform::ui::ScreenRect rect) {
    return ChangedPixels(rect, [&](bool hide) { object.SetActive(!hide); });
  }
  int ChangedWhenBlank(platform::Object& labelObject) {
    auto* label = labelObject.GetComponent<platform::ui::TextLabel>();
    if (label == nullptr)
      return 0;
    const std::string text = label->text;
    std::optional<platform::ui::ScreenRect> rect = platform::ui::ScreenRectOf(labelObject, glm::vec2(size_));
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
    const glm::vec3 at = platform::render::WorldToScreenPoint(*camera, glm::vec2(size_), world);
    return {glm::vec2(at) - radius, glm::vec2(at) + radius};
  }

  /// Where the player's baseline shows, from end to end and widened by the striker's radius all
  /// round.
  platform::ui::ScreenRect BaselineOnScreen(const match::GameManager& manager) {
    platform::render::Camera* camera = MainCamera(Engine());
    EXPECT_NE(camera, nullptr);
    if (camera == nullptr)
      return {};
    const float r = manager.StrikerRadius();
    platform::ui::ScreenRect baseline{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const auto& end : manager.boundaries) {
      const glm::vec3 p = end->GetTransform().Position();
      for (const glm::vec2 corner :
           {glm::vec2(-r, -r), glm::vec2(r, -r), glm::vec2(-r, r), glm::vec2(r, r)}) {
        const glm::vec3 world(p.x + corner.x, match::kRestHeight, p.z + corner.y);
        const glm::vec2 at(platform::render::WorldToScreenPoint(*camera, glm::vec2(size_), world));
        baseline.min = glm::min(baseline.min, at);
        baseline.max = glm::max(baseline.max, at);
      }
    }
    return baseline;
  }

  match::GameManager* Match() { return RunningMatch(Engine()); }
  platform::Object* Find(const char* name) { return Engine().CurrentScene().FindByName(name); }
  int ChangedWhenHidden(platform::Object& widget) {
    std::optional<platform::ui::ScreenRect> rect = platform::ui::ScreenRectOf(widget, glm::vec2(size_));
    return rect ? ChangedWhenInactive(widget, *rect) : 0;
  }

  std::optional<GameServices> services_;
  std::unique_ptr<GameWindow> window_;
  glm::ivec2 size_ = kSize;
  std::optional<platform::render::ImageRgba> still_;  // while a StillScreen lives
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
    std::optional<platform::ui::ScreenRect> rect = platform::ui::ScreenRectOf(*button, glm::vec2(size_));
    ASSERT_TRUE(rect) << name;
    EXPECT_GE(rect->min.x, 0.0f) << name;
    EXPECT_GE(rect->min.y, 0.0f) << name;
    EXPECT_LE(rect->max.x, static_cast<float>(size_.x)) << name;
    EXPECT_LE(rect->max.y, static_cast<float>(size_.y)) << name;
    for (const platform::ui::ScreenRect& other : placed) {
      EXPECT_TRUE(rect->max.y <= other.min.y || rect->min.y >= other.max.y)
          << name << " overlaps another button";
    }
    placed.push_back(*rect);
  }
  // The table turns behind the menu: much of it shows around the buttons.
  platform::Object* board = Engine().CurrentScene().FindWithTag("FullBoard");
  ASSERT_NE(board, nullptr);
  EXPECT_GT(ChangedWhenInactive(*board, {glm::vec2(0.0f), glm::vec2(size_)}), 5000);
}

TEST_F(ScreensTest, MatchShowsEveryPieceTheSliderAndTheBanner) {
  ASSERT_TRUE(BringToScreen(*window_, Screen::kMatch));
  Save(Draw(), "match.png");
  match::GameManager* manager = Match();
  ASSERT_NE(manager, nullptr);
  std::vector<platform::RigidBody*> pieces = manager->PuckBodies(false);
  EXPECT_EQ(pieces.size(), 19u);
  pieces.push_back(manager->StrikerBody());
  const StillScreen still(*this);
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
  std::optional<platform::ui::ScreenRect> sliderRect = platform::ui::ScreenRectOf(*slider, glm::vec2(size_));
  ASSERT_TRUE(sliderRect);
  EXPECT_GT(ChangedWhenInactive(*slider, *sliderRect), 100) << "the force slider and its handle are drawn";
  // The board's surface between the rack and the player's baseline.
  platform::Object* board = Engine().CurrentScene().FindWithTag("FullBoard");
  ASSERT_NE(board, nullptr);
  EXPECT_GT(ChangedWhenInactive(*board, Around(glm::vec3(0.0f, match::kBoardHeight, -1.2f), 10.0f)), 300);
}

// Turned on for the run, the aim guide is drawn on the match screen as it opens (the rack is
// straight ahead of the striker): the ghost striker where it touches the nearest puck and the line
// from that puck's centre. Each counts as drawn when disabling it changes the picture there.
TEST_F(ScreensTest, AimGuideIsDrawnWhenTurnedOn) {
  services_->runSettings->aimGuide = true;
  ASSERT_TRUE(BringToScreen(*window_, Screen::kMatch));
  match::GameManager* manager = Match();
  ASSERT_NE(manager, nullptr);
  auto* guide = manager->StrikerBody()->GetObject().GetComponent<controls::AimGuide>();
  ASSERT_NE(guide, nullptr);
  ASSERT_TRUE(guide->ghost->ActiveInHierarchy());
  ASSERT_TRUE(guide->heading->ActiveInHierarchy());
  Save(Draw(), "match_aim_guide.png");
  auto* disc = guide->ghost->GetComponent<platform::render::MeshRenderer>();
  const int ghostPixels = ChangedPixels(Around(guide->ghost->GetTransform().Position(), 4.0f),
                                        [&](bool hide) { disc->SetEnabled(!hide); });
  EXPECT_GT(ghostPixels, 10) << "the ghost striker is not drawn where it stands";
  auto* line = guide->heading->GetComponent<platform::render::LineRenderer>();
  const glm::vec3 middle = (line->GetPosition(0) + line->GetPosition(1)) * 0.5f;
  const int linePixels = ChangedPixels(Around(middle, 3.0f), [&](bool hide) { line->SetEnabled(!hide); });
  EXPECT_GT(linePixels, 4) << "the hit puck's line is not drawn";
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

class ModeScreensTest : public ScreensTest, public ::testing::WithParamInterface<ModeMatchCase> {};

TEST_P(ModeScreensTest, MatchShowsTheModesPanels) {
  const ModeMatchCase& c = GetParam();
  ASSERT_TRUE(BringToScreen(*window_, Screen::kMatch, c.mode));
  Save(Draw(), std::string("match_") + c.mode + ".png");
  match::GameManager* manager = Match();
  ASSERT_NE(manager, nullptr);
  const content::ModeEntry* entry = content::FindMode(c.mode);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->findController(manager->GetObject()), manager) << "the button started its own mode";
  std::optional<StillScreen> still(std::in_place, *this);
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
  still.reset();
  for (const char* name : c.absent) {
    platform::Object* panel = Find(name);
    ASSERT_NE(panel, nullptr) << name;
    EXPECT_FALSE(panel->ActiveInHierarchy()) << name << " belongs to another mode";
  }
}

/// The modes whose match opens with a panel of their own.
class ModeOpeningTest : public ModeScreensTest {
 protected:
  void CheckOpening(const std::string& prefix);
};

/// The same in a landscape window, where the scoreboard and the banners stand elsewhere.
class ModeOpeningLandscapeTest : public ModeOpeningTest {
 protected:
  [[nodiscard]] glm::ivec2 WindowSize() const override { return {1280, 720}; }
};

TEST_P(ModeOpeningTest, OpeningPanelIsDrawnAsTheMatchBegins) {
  CheckOpening("opening_");
}

TEST_P(ModeOpeningLandscapeTest, OpeningPanelIsDrawnAsTheMatchBegins) {
  CheckOpening("opening_landscape_");
}

void ModeOpeningTest::CheckOpening(const std::string& prefix) {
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
  Save(Draw(), prefix + c.mode + ".png");
  // Clear of the player's baseline, and of the top panels and banners shown with it, where the
  // match screen puts them.
  const std::optional<platform::ui::ScreenRect> rect = platform::ui::ScreenRectOf(*panel, glm::vec2(size_));
  ASSERT_TRUE(rect);
  match::GameManager* manager = Match();
  ASSERT_NE(manager, nullptr);
  const platform::ui::ScreenRect baseline = BaselineOnScreen(*manager);
  EXPECT_TRUE(baseline.max.x <= rect->min.x || baseline.min.x >= rect->max.x ||
              baseline.max.y <= rect->min.y || baseline.min.y >= rect->max.y)
      << c.opening << " hides the player's baseline";
  for (const char* name : {"TournamentScore", "TimeInfo", "GameInfo", "BoardNo"}) {
    platform::Object* other = Find(name);
    ASSERT_NE(other, nullptr) << name;
    if (other == panel || !other->ActiveInHierarchy())
      continue;
    const std::optional<platform::ui::ScreenRect> otherRect =
        platform::ui::ScreenRectOf(*other, glm::vec2(size_));
    ASSERT_TRUE(otherRect) << name;
    const bool apart = otherRect->max.x <= rect->min.x || otherRect->min.x >= rect->max.x ||
                       otherRect->max.y <= rect->min.y || otherRect->min.y >= rect->max.y;
    EXPECT_TRUE(apart) << c.opening << " overlaps " << name;
  }
  const StillScreen still(*this);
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

/// Time Trial's tip, up for its first 5 seconds while the clock already runs as the player aims, at
/// a phone's size and in a landscape window.
class TimeTrialTipTest : public ScreensTest, public ::testing::WithParamInterface<glm::ivec2> {
 protected:
  [[nodiscard]] glm::ivec2 WindowSize() const override { return GetParam(); }
};

// It hides nothing the player works with meanwhile: the player's baseline with the striker's width
// at both ends, the striker, the force slider and its knob, the straight ahead button; every line
// is drawn, and inside the tip's plate.
TEST_P(TimeTrialTipTest, TipLeavesTheBaselineStrikerSliderAndStraightButtonInView) {
  ASSERT_TRUE(BringToScreen(*window_, Screen::kMatch, "TimeTrial"));
  match::GameManager* manager = Match();
  ASSERT_NE(manager, nullptr);
  platform::Object* tip = Find("TimeTrialTip");
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(tip->ActiveInHierarchy()) << "the tip is up while the player first aims";
  Save(Draw(), "time_trial_tip_" + std::to_string(size_.x) + "x" + std::to_string(size_.y) + ".png");
  const std::optional<platform::ui::ScreenRect> tipRect = platform::ui::ScreenRectOf(*tip, glm::vec2(size_));
  ASSERT_TRUE(tipRect);
  EXPECT_GE(tipRect->min.x, 0.0f);
  EXPECT_GE(tipRect->min.y, 0.0f);
  EXPECT_LE(tipRect->max.x, static_cast<float>(size_.x));
  EXPECT_LE(tipRect->max.y, static_cast<float>(size_.y));
  const auto apart = [&](const platform::ui::ScreenRect& other) {
    return other.max.x <= tipRect->min.x || other.min.x >= tipRect->max.x || other.max.y <= tipRect->min.y ||
           other.min.y >= tipRect->max.y;
  };

  const glm::vec3 striker = manager->StrikerBody()->GetTransform().Position();
  EXPECT_TRUE(apart(BaselineOnScreen(*manager))) << "the tip hides the player's baseline";
  EXPECT_TRUE(apart(Around(striker, 2.0f))) << "the tip hides the striker";
  for (const char* name : {"SpeedSlider", "SliderHandle", "StraightAheadButton"}) {
    platform::Object* widget = Find(name);
    ASSERT_NE(widget, nullptr) << name;
    ASSERT_TRUE(widget->ActiveInHierarchy()) << name << " is shown under the tip";
    const std::optional<platform::ui::ScreenRect> rect =
        platform::ui::ScreenRectOf(*widget, glm::vec2(size_));
    ASSERT_TRUE(rect) << name;
    EXPECT_TRUE(apart(*rect)) << "the tip hides " << name;
  }

  // Every line drawn, and none running past the plate's sides (labels are not clipped).
  int lines = 0;
  for (auto* label : tip->GetComponentsInChildren<platform::ui::TextLabel>()) {
    ++lines;
    EXPECT_GT(ChangedWhenBlank(label->GetObject()), 20) << "\"" << label->text << "\" is drawn";
    const std::optional<platform::ui::ScreenRect> row =
        platform::ui::ScreenRectOf(label->GetObject(), glm::vec2(size_));
    ASSERT_TRUE(row);
    const std::string text = label->text;
    const auto blank = [&](bool hide) { label->text = hide ? std::string() : text; };
    const glm::vec2 strip{24.0f, 0.0f};
    const glm::vec2 lo{tipRect->min.x, row->min.y};
    const glm::vec2 hi{tipRect->max.x, row->max.y};
    EXPECT_EQ(ChangedPixels({lo - strip, {lo.x - 1.0f, hi.y}}, blank), 0)
        << "\"" << text << "\" runs out left";
    EXPECT_EQ(ChangedPixels({{hi.x + 1.0f, lo.y}, hi + strip}, blank), 0)
        << "\"" << text << "\" runs out right";
  }
  EXPECT_EQ(lines, 5) << "the title and four lines";
}

INSTANTIATE_TEST_SUITE_P(Sizes, TimeTrialTipTest,
                         ::testing::Values(glm::ivec2(360, 640), glm::ivec2(1280, 720)),
                         [](const auto& shown) {
                           return std::to_string(shown.param.x) + "x" + std::to_string(shown.param.y);
                         });

/// The panels at the top of the match screen in a landscape window, where the pause menu's panel
/// reaches up over them: the scoreboard of the points modes, Time Trial's clock.
struct TopPanelCase {
  const char* mode;
  const char* panel;
};

void PrintTo(const TopPanelCase& c, std::ostream* out) {
  *out << c.mode;
}

class TopPanelUnderPauseTest : public ScreensTest, public ::testing::WithParamInterface<TopPanelCase> {
 protected:
  [[nodiscard]] glm::ivec2 WindowSize() const override { return {1280, 720}; }
  // Time Trial's tip has been seen: it would keep the pause button away for its first seconds.
  void ChooseEquipment(platform::Prefs& prefs) override {
    ASSERT_TRUE(record::SetPref(prefs, record::kTimetrialTip, 1));
  }
};

// Paused, the pause menu's panel stands over the top panel: where they overlap, hiding the top
// panel changes the picture by no more than shows through the pause panel (8 %), not by its text
// or plate drawn on top of the pause menu.
TEST_P(TopPanelUnderPauseTest, PauseMenuIsDrawnOverTheTopPanel) {
  const TopPanelCase& c = GetParam();
  ASSERT_TRUE(BringToScreen(*window_, Screen::kMatch, c.mode));
  platform::Object* panel = Find(c.panel);
  platform::Object* pausePanel = Find("PausePanel");
  platform::Object* pauseButton = Find("PauseButton");
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(pausePanel, nullptr);
  ASSERT_NE(pauseButton, nullptr);
  ASSERT_TRUE(panel->ActiveInHierarchy()) << c.panel << " is shown in " << c.mode;
  pauseButton->GetComponent<platform::ui::Button>()->Click();
  window_->Frame(1.0f / 60.0f);
  ASSERT_TRUE(pausePanel->ActiveInHierarchy());
  Save(Draw(), std::string("paused_landscape_") + c.mode + ".png");
  const std::optional<platform::ui::ScreenRect> a = platform::ui::ScreenRectOf(*panel, glm::vec2(size_));
  const std::optional<platform::ui::ScreenRect> b = platform::ui::ScreenRectOf(*pausePanel, glm::vec2(size_));
  ASSERT_TRUE(a && b);
  const platform::ui::ScreenRect both{glm::max(a->min, b->min), glm::min(a->max, b->max)};
  ASSERT_TRUE(both.min.x < both.max.x && both.min.y < both.max.y)
      << "the pause panel does not reach " << c.panel;
  const int largest = LargestChange(both, [&](bool hide) { panel->SetActive(!hide); });
  EXPECT_LT(largest, 100) << c.panel << " is drawn over the pause menu";
}

INSTANTIATE_TEST_SUITE_P(Landscape, TopPanelUnderPauseTest,
                         ::testing::Values(TopPanelCase{"Tournament", "TournamentScore"},
                                           TopPanelCase{"TimeTrial", "TimeInfo"}),
                         [](const auto& shown) { return std::string(shown.param.mode); });

// At the end of a Free Style board in a landscape window the scoreboard stands over the top of the
// game-over panel: the final points are drawn over it, not dimmed under it.
TEST_F(TopPanelUnderPauseTest, FinalPointsStandOverTheGameOverPanel) {
  ASSERT_TRUE(BringToScreen(*window_, Screen::kGameOver, "FreeStyle"));
  Save(Draw(), "gameover_landscape_FreeStyle.png");
  platform::Object* over = Find("GameOverPanel");
  ASSERT_NE(over, nullptr);
  ASSERT_TRUE(over->ActiveInHierarchy());
  for (const char* name : {"PlayerPoints", "BotPoints"}) {
    platform::Object* points = Find(name);
    ASSERT_NE(points, nullptr) << name;
    ASSERT_TRUE(points->ActiveInHierarchy()) << name;
    auto* label = points->GetComponent<platform::ui::TextLabel>();
    const std::string text = label->text;
    const std::optional<platform::ui::ScreenRect> rect =
        platform::ui::ScreenRectOf(*points, glm::vec2(size_));
    ASSERT_TRUE(rect) << name;
    EXPECT_GT(LargestChange(*rect, [&](bool hide) { label->text = hide ? std::string() : text; }), 300)
        << name << " (\"" << text << "\") is dimmed under the game-over panel";
  }
}

/// What the HUD of one mode shows for a known state: the opponent won the toss, so the player plays
/// black while the colour picture shows white, the side to play.
struct HudCase {
  const char* mode;
  /// Label objects whose text is drawn, with the text each must read.
  std::vector<std::pair<const char*, const char*>> texts;
  /// Rows of the HUD this mode does not show.
  std::vector<const char*> absent;
  /// The mode has an opponent, whose search the HUD tells of.
  bool opponent;
  /// Each side plays a colour.
  bool colours;
};

void PrintTo(const HudCase& c, std::ostream* out) {
  *out << c.mode;
}

class HudScreensTest : public ScreensTest {
 protected:
  /// The state after the opponent won the toss and while it is to play; Time Trial keeps its own.
  void OpponentWonTheToss(match::GameManager& manager, const HudCase& c) {
    if (c.opponent)
      manager.turn = match::kBotTurn;
    if (!c.colours)
      return;
    manager.playerPucksTag = {std::string(match::tags::kBlackPuck), std::string(match::tags::kRedPuck)};
    manager.botPucksTag = {std::string(match::tags::kWhitePuck), std::string(match::tags::kRedPuck)};
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      window_->Frame(1.0f / 60.0f);
  }
};

class HudModeTest : public HudScreensTest, public ::testing::WithParamInterface<HudCase> {
 protected:
  void CheckHud(const std::string& picture);
};

/// The same in a landscape desktop window, where the HUD stands in the column left of the table.
class HudLandscapeTest : public HudModeTest {
 protected:
  [[nodiscard]] glm::ivec2 WindowSize() const override { return {1280, 720}; }
};

TEST_P(HudModeTest, HudTellsTheSidesTheTurnAndTheOpponentsThinking) {
  CheckHud("hud_");
}

TEST_P(HudLandscapeTest, HudTellsTheSidesTheTurnAndTheOpponentsThinking) {
  CheckHud("hud_landscape_");
}

void HudModeTest::CheckHud(const std::string& picture) {
  const HudCase& c = GetParam();
  ASSERT_TRUE(BringToScreen(*window_, Screen::kMatch, c.mode));
  match::GameManager* manager = Match();
  ASSERT_NE(manager, nullptr);
  const std::string turnBefore = manager->turn;
  OpponentWonTheToss(*manager, c);
  Frames(1);
  Save(Draw(), picture + c.mode + ".png");
  platform::Object* hud = Find("MatchHud");
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(hud->ActiveInHierarchy()) << "the HUD is up during the match";
  std::optional<StillScreen> still(std::in_place, *this);
  for (const auto& [name, text] : c.texts) {
    platform::Object* label = Find(name);
    ASSERT_NE(label, nullptr) << name;
    ASSERT_TRUE(label->ActiveInHierarchy()) << name << " is shown";
    EXPECT_EQ(label->GetComponent<platform::ui::TextLabel>()->text, text) << name;
    // The HUD writes its texts every frame: a label counts as drawn when hiding it changes the picture.
    EXPECT_GT(ChangedWhenHidden(*label), 20) << name << "'s text is drawn";
  }
  for (const char* name : c.absent) {
    platform::Object* row = Find(name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_FALSE(row->ActiveInHierarchy()) << name << " is not this mode's";
  }
  if (c.colours) {
    // The player's colour is the player's, whatever the colour picture shows: black, after the toss
    // the opponent won, drawn beside "YOU"; the opponent's white.
    const auto* features = manager->allPucks.Get()->GetComponent<match::PuckFeatures>();
    ASSERT_NE(features, nullptr);
    platform::Object* playerSwatch = Find("HudPlayerSwatch");
    platform::Object* botSwatch = Find("HudBotSwatch");
    ASSERT_NE(playerSwatch, nullptr);
    ASSERT_NE(botSwatch, nullptr);
    EXPECT_EQ(playerSwatch->GetComponent<platform::ui::Image>()->sprite, features->blackPuck);
    EXPECT_EQ(botSwatch->GetComponent<platform::ui::Image>()->sprite, features->whitePuck);
    EXPECT_GT(ChangedWhenHidden(*playerSwatch), 40) << "the player's colour is drawn";
  }
  still.reset();
  if (c.opponent) {
    // "OPPONENT IS THINKING" while its search runs, and gone after.
    platform::Object* thinking = Find("HudThinking");
    ASSERT_NE(thinking, nullptr);
    EXPECT_FALSE(thinking->ActiveInHierarchy()) << "no search runs yet";
    manager->searchStats.running = true;
    Frames(1);
    ASSERT_TRUE(thinking->ActiveInHierarchy()) << "the search runs";
    EXPECT_EQ(Find("HudThinkingText")->GetComponent<platform::ui::TextLabel>()->text, "OPPONENT IS THINKING");
    EXPECT_GT(ChangedWhenHidden(*Find("HudThinkingText")), 20) << "the thinking is drawn";
    Save(Draw(), picture + "thinking_" + c.mode + ".png");
    manager->searchStats.running = false;
    Frames(1);
    EXPECT_FALSE(thinking->ActiveInHierarchy()) << "the search is over";
    manager->turn = turnBefore;
  }
  // Clear of the force slider, the pause button, the colour picture and the top panels.
  std::optional<platform::ui::ScreenRect> hudRect = platform::ui::ScreenRectOf(*hud, glm::vec2(size_));
  ASSERT_TRUE(hudRect);
  EXPECT_GE(hudRect->min.x, 0.0f);
  EXPECT_GE(hudRect->min.y, 0.0f);
  for (const char* name : {"SpeedSlider", "SliderHandle", "PauseButton", "PuckImage", "TournamentScore",
                           "TimeInfo", "TimeTrialTip"}) {
    platform::Object* other = Find(name);
    ASSERT_NE(other, nullptr) << name;
    std::optional<platform::ui::ScreenRect> rect = platform::ui::ScreenRectOf(*other, glm::vec2(size_));
    if (!rect)
      continue;
    const bool apart = rect->max.x <= hudRect->min.x || rect->min.x >= hudRect->max.x ||
                       rect->max.y <= hudRect->min.y || rect->min.y >= hudRect->max.y;
    EXPECT_TRUE(apart) << "the HUD overlaps " << name;
  }
}

const std::vector<HudCase>& HudCases() {
  static const std::vector<HudCase> cases{
      HudCase{.mode = "QuickPlay",
              .texts = {{"HudPlayerCaption", "YOU"},
                        {"HudBotCaption", "OPPONENT"},
                        {"HudPlayerLeft", "9 LEFT"},
                        {"HudBotLeft", "9 LEFT"},
                        {"HudTurnText", "OPPONENT'S TURN"},
                        {"HudRedText", "RED ON THE BOARD"}},
              .absent = {"HudPucksLeft"},
              .opponent = true,
              .colours = true},
      HudCase{.mode = "Tournament",
              .texts = {{"HudPlayerCaption", "YOU"},
                        {"HudBotCaption", "OPPONENT"},
                        {"HudPlayerLeft", "9 LEFT"},
                        {"HudBotLeft", "9 LEFT"},
                        {"HudTurnText", "OPPONENT'S TURN"},
                        {"HudRedText", "RED ON THE BOARD"},
                        {"PlayerPoints", "0"},  // the points stay on the scoreboard
                        {"BotPoints", "0"}},
              .absent = {"HudPucksLeft"},
              .opponent = true,
              .colours = true},
      HudCase{.mode = "FreeStyle",
              .texts = {{"HudPucksLeftText", "19 PUCKS LEFT"},
                        {"HudTurnText", "OPPONENT'S TURN"},
                        {"PlayerPointsCaption", "YOU"},
                        {"BotPointsCaption", "OPPONENT"}},
              .absent = {"HudPlayer", "HudBot", "HudRed"},
              .opponent = true,
              .colours = false},
      HudCase{.mode = "TimeTrial",
              .texts = {{"HudPucksLeftText", "19 PUCKS LEFT"}},
              .absent = {"HudPlayer", "HudBot", "HudRed", "HudTurn", "HudThinking"},
              .opponent = false,
              .colours = false}};
  return cases;
}

std::string HudCaseName(const ::testing::TestParamInfo<HudCase>& shown) {
  return shown.param.mode;
}

INSTANTIATE_TEST_SUITE_P(EveryMode, HudModeTest, ::testing::ValuesIn(HudCases()), HudCaseName);
INSTANTIATE_TEST_SUITE_P(EveryMode, HudLandscapeTest, ::testing::ValuesIn(HudCases()), HudCaseName);

/// A banner at the top edge, clear of the far baseline, and hidden under the pause menu.
class BannerTest : public HudScreensTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void CheckBanner(const std::string& picture);
};

class BannerLandscapeTest : public BannerTest {
 protected:
  [[nodiscard]] glm::ivec2 WindowSize() const override { return {1280, 720}; }
};

TEST_P(BannerTest, BannerSitsAtTheTopEdgeAndHidesUnderThePauseMenu) {
  CheckBanner("banner_");
}

TEST_P(BannerLandscapeTest, BannerSitsAtTheTopEdgeAndHidesUnderThePauseMenu) {
  CheckBanner("banner_landscape_");
}

void BannerTest::CheckBanner(const std::string& picture) {
  const std::string bannerName = GetParam();
  ASSERT_TRUE(BringToScreen(*window_, Screen::kMatch, bannerName == "BoardNo" ? "Tournament" : "QuickPlay"));
  match::GameManager* manager = Match();
  ASSERT_NE(manager, nullptr);
  platform::Object* banner = Find(bannerName.c_str());
  ASSERT_NE(banner, nullptr);
  banner->SetActive(true);  // as the controller shows it
  auto* label = banner->GetComponentInChildren<platform::ui::TextLabel>();
  ASSERT_NE(label, nullptr);
  label->text = bannerName == "BoardNo" ? "BOARD 2" : "OPPONENT WON THE TOSS";
  Frames(1);
  Save(Draw(), picture + bannerName + ".png");
  EXPECT_GT(ChangedWhenBlank(label->GetObject()), 40) << "the banner's text is drawn";
  std::optional<platform::ui::ScreenRect> rect = platform::ui::ScreenRectOf(*banner, glm::vec2(size_));
  ASSERT_TRUE(rect);
  EXPECT_GE(rect->min.y, 0.8f * static_cast<float>(size_.y)) << "the banner sits at the top edge";
  // The far baseline: the opponent's spot on it shows below the banner.
  platform::Object* farSpot = manager->botRegion.Get();
  ASSERT_NE(farSpot, nullptr);
  const platform::ui::ScreenRect far = Around(farSpot->GetTransform().Position(), 2.0f);
  EXPECT_LT(far.max.y, rect->min.y) << "the banner hides the far baseline";
  // Clear of the pause button, the colour picture, the top panels and the other banner.
  for (const char* name :
       {"PauseButton", "PuckImage", "TournamentScore", "TimeInfo", "GameInfo", "BoardNo"}) {
    platform::Object* other = Find(name);
    ASSERT_NE(other, nullptr) << name;
    if (other == banner)
      continue;
    const bool wasShown = other->ActiveSelf();
    other->SetActive(true);  // the other banner as it would be beside this one
    std::optional<platform::ui::ScreenRect> otherRect = platform::ui::ScreenRectOf(*other, glm::vec2(size_));
    other->SetActive(wasShown);
    ASSERT_TRUE(otherRect) << name;
    const bool apart = otherRect->max.x <= rect->min.x || otherRect->min.x >= rect->max.x ||
                       otherRect->max.y <= rect->min.y || otherRect->min.y >= rect->max.y;
    EXPECT_TRUE(apart) << "the banner overlaps " << name;
  }
  // Paused: the pause menu stands alone; the banner, which stands still meanwhile, is not drawn.
  // (The board banner keeps the pause button away while it is up: it is put up again once paused,
  // as a banner waiting out its time stays up.)
  platform::Object* pauseButton = Find("PauseButton");
  ASSERT_NE(pauseButton, nullptr);
  banner->SetActive(false);
  ASSERT_TRUE(pauseButton->ActiveInHierarchy());
  pauseButton->GetComponent<platform::ui::Button>()->Click();
  banner->SetActive(true);
  Frames(1);
  ASSERT_TRUE(Find("PauseMenu")->ActiveInHierarchy());
  ASSERT_TRUE(banner->ActiveInHierarchy()) << "the controller's banner is still up, in its wait";
  Save(Draw(), picture + "paused_" + bannerName + ".png");
  EXPECT_EQ(ChangedWhenBlank(label->GetObject()), 0) << "the banner is drawn over the pause menu";
  Find("ResumeButton")->GetComponent<platform::ui::Button>()->Click();
  Frames(1);
  EXPECT_GT(ChangedWhenBlank(label->GetObject()), 40) << "the banner is back once the game resumes";
}

INSTANTIATE_TEST_SUITE_P(Banners, BannerTest, ::testing::Values("GameInfo", "BoardNo"));
INSTANTIATE_TEST_SUITE_P(Banners, BannerLandscapeTest, ::testing::Values("GameInfo", "BoardNo"));

INSTANTIATE_TEST_SUITE_P(EveryMode, ModeScreensTest, ::testing::ValuesIn(ModeCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(ModesWithAnOpeningPanel, ModeOpeningTest, ::testing::ValuesIn(OpeningCases()),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(ModesWithAnOpeningPanel, ModeOpeningLandscapeTest,
                         ::testing::ValuesIn(OpeningCases()), CaseName);

// ---- The table's looks on each board ---------------------------------------------------------

/// A board and a striker of the catalogue, seen at one screen size.
struct TableLookCase {
  int board;
  int striker;
  glm::ivec2 size;
};

void PrintTo(const TableLookCase& c, std::ostream* out) {
  *out << "board " << c.board << ", striker " << c.striker << ", " << c.size.x << " x " << c.size.y;
}

/// Relative luminance of an 8-bit sRGB pixel, 0 black to 1 white.
float PixelLuminance(const uint8_t* rgb) {
  float sum = 0.0f;
  const float weights[3] = {0.2126f, 0.7152f, 0.0722f};
  for (int c = 0; c < 3; ++c) {
    const float v = static_cast<float>(rgb[c]) / 255.0f;
    sum += weights[c] * (v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f));
  }
  return sum;
}

/// The contrast ratio of two luminances, 1 (none) to 21 (black on white).
float ContrastRatio(float a, float b) {
  return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

class TableLooksTest : public ScreensTest, public ::testing::WithParamInterface<TableLookCase> {
 protected:
  [[nodiscard]] glm::ivec2 WindowSize() const override { return GetParam().size; }
  // The pieces' shadows are High's.
  [[nodiscard]] bool CompareAtTheCheapestLevel() const override { return false; }
  void ChooseEquipment(platform::Prefs& prefs) override {
    record::SetPref(prefs, record::kMyCarromBoard, GetParam().board);
    record::SetPref(prefs, record::kMyStriker, GetParam().striker);
  }
  std::string Named(const std::string& what) const {
    const TableLookCase& c = GetParam();
    return what + "_board" + std::to_string(c.board) + "_" + std::to_string(c.size.x) + "x" +
           std::to_string(c.size.y) + ".png";
  }
  platform::render::AssetLibrary& Assets() { return *services_->assets; }
  /// Swaps a texture of the library for `image` while `hide` holds, for ChangedPixels.
  std::function<void(bool)> SwapTexture(const std::string& name, platform::render::ImageRgba image) {
    std::shared_ptr<const platform::render::ImageRgba> kept = Assets().FindTexture(name);
    EXPECT_NE(kept, nullptr) << name;
    return [this, name, kept, image = std::move(image)](bool hide) {
      Assets().AddTexture(name, hide ? image : *kept);
    };
  }
  /// The square about where a world point on the playing surface shows, `fraction` of the
  /// picture's width across.
  platform::ui::ScreenRect Near(glm::vec3 world, float fraction) {
    return Around(world, 0.5f * fraction * static_cast<float>(size_.x));
  }
};

// The aim line stands out from the surface under it on every board: with the pucks out of the way,
// the pixels the line changes are counted by their contrast ratio with the surface's own pixel
// there, over the line's near half and its far half. The figures are printed for the record.
TEST_P(TableLooksTest, AimLineStandsOutFromTheSurfaceAlongItsLength) {
  ASSERT_TRUE(BringToScreen(*window_, Screen::kMatch));
  match::GameManager* manager = Match();
  ASSERT_NE(manager, nullptr);
  Save(Draw(), Named("match"));
  platform::Object* line = manager->strikerDir.Get();
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(line->ActiveInHierarchy()) << "the aim line is shown while the player aims";
  for (platform::RigidBody* puck : manager->PuckBodies(false))
    puck->GetObject().SetActive(false);
  const platform::render::ImageRgba shown = Draw();
  line->SetActive(false);
  const platform::render::ImageRgba hidden = Draw();
  line->SetActive(true);
  // The line's middle, where its near half ends, on the screen (pictures start at the top).
  platform::render::Camera* camera = MainCamera(Engine());
  ASSERT_NE(camera, nullptr);
  auto* ribbon = line->GetComponent<platform::render::LineRenderer>();
  ASSERT_NE(ribbon, nullptr);
  const glm::mat4 toWorld = line->GetTransform().LocalToWorld();
  const glm::vec3 middle =
      glm::vec3(toWorld * glm::vec4(0.5f * (ribbon->points[0] + ribbon->points[1]), 1.0f));
  const float middleRow =
      static_cast<float>(size_.y) - platform::render::WorldToScreenPoint(*camera, glm::vec2(size_), middle).y;
  int linePixels = 0;
  int strong[2] = {0, 0};  // near half, far half
  double ratioSum = 0.0;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const size_t at =
          (static_cast<size_t>(y) * static_cast<size_t>(shown.width) + static_cast<size_t>(x)) * 4u;
      int difference = 0;
      for (int c = 0; c < 3; ++c)
        difference += std::abs(shown.pixels[at + c] - hidden.pixels[at + c]);
      if (difference <= 24)
        continue;
      ++linePixels;
      const float ratio =
          ContrastRatio(PixelLuminance(&shown.pixels[at]), PixelLuminance(&hidden.pixels[at]));
      ratioSum += ratio;
      if (ratio >= 3.0f)
        ++strong[static_cast<float>(y) < middleRow ? 1 : 0];
    }
  }
  const float share =
      linePixels > 0 ? static_cast<float>(strong[0] + strong[1]) / static_cast<float>(linePixels) : 0.0f;
  std::printf("aim line, %s: %d pixels, %.0f %% at 3:1 or more (near %d, far %d), mean ratio %.1f:1\n",
              testing::PrintToString(GetParam()).c_str(), linePixels, 100.0f * share, strong[0], strong[1],
              linePixels > 0 ? ratioSum / linePixels : 0.0);
  // Scaled by the picture's width: the line's pixels grow with it.
  const int needed = size_.x / 8;
  EXPECT_GT(strong[0], needed) << "the near half of the line stands out";
  EXPECT_GT(strong[1], needed / 2) << "the far half of the line stands out";
  EXPECT_GT(share, 0.35f) << "much of the line contrasts with the surface, not only a few pixels";
}

// The pockets read as round holes: the lip round each far hole and the net inside it change the
// picture there; the striker shows its rim and its design; the pieces' shadows show at High.
TEST_P(TableLooksTest, PocketsStrikerAndShadowsShow) {
  const TableLookCase& c = GetParam();
  ASSERT_TRUE(BringToScreen(*window_, Screen::kMatch));
  match::GameManager* manager = Match();
  ASSERT_NE(manager, nullptr);
  const content::BoardSpec& board = services_->content->catalogue.boards.at(static_cast<size_t>(c.board));
  const content::BoardDimensions dimensions = content::BoardDimensionsOf(board);
  const float pocketAt = 0.5f * dimensions.surfaceSize - dimensions.pocketInset;
  const float hole = 0.5f * dimensions.pocketDiameter;
  content::visuals::BoardMarkings noRims;
  noRims.pocketRimWidth = 0.0f;
  const auto hideRims = SwapTexture(
      content::visuals::BoardSurfaceName(c.board),
      content::visuals::PaintBoardSurface(board, dimensions, content::visuals::kSurfaceTextureSize, noRims));
  std::vector<platform::render::MeshRenderer*> nets;
  for (platform::render::MeshRenderer* renderer :
       Engine()
           .CurrentScene()
           .FindWithTag("FullBoard")
           ->GetComponentsInChildren<platform::render::MeshRenderer>()) {
    if (renderer->mesh == content::visuals::PocketNetName(c.board))
      nets.push_back(renderer);
  }
  EXPECT_EQ(nets.size(), 4u);
  const auto hideNets = [&](bool hide) {
    for (platform::render::MeshRenderer* net : nets)
      net->SetEnabled(!hide);
  };
  const StillScreen still(*this);
  std::string pocketFigures;
  for (float x : {-pocketAt, pocketAt}) {
    // The hole and its lip: about twice the hole across, as the picture's width spans the board.
    const platform::ui::ScreenRect rect =
        Near(glm::vec3(x, match::kBoardHeight, pocketAt), 2.0f * hole / dimensions.surfaceSize);
    const int lip = ChangedPixels(rect, hideRims);
    const int net = ChangedPixels(rect, hideNets);
    pocketFigures += " lip " + std::to_string(lip) + " px, net " + std::to_string(net) + " px;";
    EXPECT_GT(lip, size_.x / 60) << "the far pocket at x = " << x << " has its lip";
    EXPECT_GT(net, size_.x / 120) << "the far pocket at x = " << x << " shows its net";
  }

  // The striker: its rim (the face's band out to the edge, which the side wears too) and its design
  // (the face without it is the plain base colour).
  platform::RigidBody* striker = manager->StrikerBody();
  ASSERT_NE(striker, nullptr);
  const content::StrikerSpec& spec =
      services_->content->catalogue.strikers.at(static_cast<size_t>(c.striker));
  const std::string faceName = content::visuals::StrikerFaceName(c.striker);
  std::shared_ptr<const platform::render::ImageRgba> face = Assets().FindTexture(faceName);
  ASSERT_NE(face, nullptr);
  platform::render::ImageRgba noRim = *face;
  platform::render::ImageRgba noDesign = *face;
  const glm::vec2 middle(0.5f * static_cast<float>(face->width));
  const auto base = glm::u8vec3(glm::round(glm::clamp(spec.look.baseColour, 0.0f, 1.0f) * 255.0f));
  for (int y = 0; y < face->height; ++y) {
    for (int x = 0; x < face->width; ++x) {
      const float r = glm::length(glm::vec2(x, y) + 0.5f - middle) / static_cast<float>(face->width);
      const size_t at =
          (static_cast<size_t>(y) * static_cast<size_t>(face->width) + static_cast<size_t>(x)) * 4u;
      platform::render::ImageRgba& plain = r >= content::visuals::kStrikerRimRadius ? noRim : noDesign;
      for (int k = 0; k < 3; ++k)
        plain.pixels[at + static_cast<size_t>(k)] = base[k];
    }
  }
  const platform::ui::ScreenRect onStriker = Near(striker->GetTransform().Position(), 0.06f);
  const int rimPixels = ChangedPixels(onStriker, SwapTexture(faceName, noRim));
  const int designPixels = ChangedPixels(onStriker, SwapTexture(faceName, noDesign));
  EXPECT_GT(rimPixels, size_.x / 30) << "the striker's rim shows";
  EXPECT_GT(designPixels, size_.x / 60) << "the striker's design shows";

  // Shadows at High: the pieces' own shadows darken the surface round them, reaching out from
  // under each piece (a light from straight above would hide them under the pieces).
  const int shortSide = std::min(size_.x, size_.y);
  EXPECT_STREQ(services_->quality->Current().name.c_str(), "High");
  std::vector<platform::render::MeshRenderer*> pieces;
  for (platform::RigidBody* puck : manager->PuckBodies(false))
    pieces.push_back(puck->GetObject().GetComponentInChildren<platform::render::MeshRenderer>());
  pieces.push_back(striker->GetObject().GetComponentInChildren<platform::render::MeshRenderer>());
  const auto hideShadows = [&](bool hide) {
    for (platform::render::MeshRenderer* piece : pieces)
      piece->castShadows = !hide;
  };
  const int rackShadow = ChangedPixels(Near(glm::vec3(0.0f, match::kBoardHeight, 0.0f), 0.2f), hideShadows);
  const int strikerShadow = ChangedPixels(onStriker, hideShadows);
  std::printf("%s: far pockets%s striker rim %d px, design %d px; shadows: rack %d px, striker %d px\n",
              testing::PrintToString(c).c_str(), pocketFigures.c_str(), rimPixels, designPixels, rackShadow,
              strikerShadow);
  EXPECT_GT(rackShadow, shortSide / 2) << "the pucks' shadows show round the rack";
  EXPECT_GT(strikerShadow, shortSide / 18) << "the striker's shadow shows beside it";
}

std::vector<TableLookCase> TableLookCases() {
  std::vector<TableLookCase> cases;
  // Every board at the smallest phone's size, each with a striker of its own.
  constexpr int kBoards = static_cast<int>(content::kBoardCount);
  constexpr int kStrikers = static_cast<int>(content::kStrikerCount);
  for (int board = 0; board < kBoards; ++board)
    cases.push_back({board, board % kStrikers, kSize});
  // A landscape screen, where the board is smallest: the first, a middle and the last board.
  for (int board : {0, 4, 9})
    cases.push_back({board, (board + 4) % kStrikers, {1280, 720}});
  return cases;
}

std::string TableLookName(const ::testing::TestParamInfo<TableLookCase>& shown) {
  const TableLookCase& c = shown.param;
  return "Board" + std::to_string(c.board) + "Striker" + std::to_string(c.striker) + "At" +
         std::to_string(c.size.x) + "x" + std::to_string(c.size.y);
}

INSTANTIATE_TEST_SUITE_P(Boards, TableLooksTest, ::testing::ValuesIn(TableLookCases()), TableLookName);

/// One screen of the menu around the table at one window size: the widgets whose text must be drawn
/// inside its own box (blanking it changes the picture there and nowhere else), the widgets drawn as
/// a whole, and those that must not show.
struct MenuScreenCase {
  const char* name;
  Screen screen;
  glm::ivec2 size;
  std::vector<const char*> texts;
  std::vector<const char*> widgets;
  std::vector<const char*> hidden;
  /// Widgets whose box must lie inside the screen (not drawn one by one).
  std::vector<const char*> placed;
};

void PrintTo(const MenuScreenCase& c, std::ostream* out) {
  *out << c.name;
}

class MenuScreensTest : public ScreensTest, public ::testing::WithParamInterface<MenuScreenCase> {
 protected:
  [[nodiscard]] glm::ivec2 WindowSize() const override { return GetParam().size; }
};

TEST_P(MenuScreensTest, EveryTextIsDrawnInsideItsBoxAndTheScreen) {
  const MenuScreenCase& c = GetParam();
  if (c.screen == Screen::kSplash)
    Engine().LoadScene(content::kSplashSceneIndex);
  ASSERT_TRUE(BringToScreen(*window_, c.screen));
  Save(Draw(), std::string(c.name) + ".png");
  // The table behind the menu turns a little every frame drawn: stopped, so that only a blanked text
  // changes the picture.
  if (match::TurnCamera* menuSide = MenuSide(Engine()))
    menuSide->StopRoutine(menuSide->rotateCamera);
  const glm::vec2 screen(size_);
  const auto inside = [&](const platform::ui::ScreenRect& rect) {
    return rect.min.x >= 0.0f && rect.min.y >= 0.0f && rect.max.x <= screen.x && rect.max.y <= screen.y;
  };
  for (const char* name : c.texts) {
    platform::Object* widget = Find(name);
    ASSERT_NE(widget, nullptr) << name;
    std::optional<platform::ui::ScreenRect> rect = platform::ui::ScreenRectOf(*widget, screen);
    ASSERT_TRUE(rect) << name << " is not shown";
    EXPECT_TRUE(inside(*rect)) << name << " leaves the screen";
    auto* label = widget->GetComponent<platform::ui::TextLabel>();
    ASSERT_NE(label, nullptr) << name;
    const std::string text = label->text;
    const platform::render::ImageRgba shown = Draw();
    label->text.clear();
    const platform::render::ImageRgba blank = Draw();
    label->text = text;
    const int inBox = ChangedBetween(shown, blank, *rect);
    EXPECT_GT(inBox, 20) << name << "'s text is drawn";
    EXPECT_EQ(ChangedBetween(shown, blank, {glm::vec2(0.0f), screen}), inBox)
        << name << "'s text runs out of its box";
  }
  for (const char* name : c.widgets) {
    platform::Object* widget = Find(name);
    ASSERT_NE(widget, nullptr) << name;
    std::optional<platform::ui::ScreenRect> rect = platform::ui::ScreenRectOf(*widget, screen);
    ASSERT_TRUE(rect) << name << " is not shown";
    EXPECT_TRUE(inside(*rect)) << name << " leaves the screen";
    EXPECT_GT(ChangedWhenInactive(*widget, *rect), 100) << name << " is drawn";
  }
  for (const char* name : c.hidden) {
    platform::Object* widget = Find(name);
    ASSERT_NE(widget, nullptr) << name;
    EXPECT_FALSE(platform::ui::ScreenRectOf(*widget, screen)) << name << " shows";
  }
  for (const char* name : c.placed) {
    platform::Object* widget = Find(name);
    ASSERT_NE(widget, nullptr) << name;
    std::optional<platform::ui::ScreenRect> rect = platform::ui::ScreenRectOf(*widget, screen);
    ASSERT_TRUE(rect) << name << " is not shown";
    EXPECT_TRUE(inside(*rect)) << name << " leaves the screen";
  }
}

std::vector<MenuScreenCase> MenuScreenCases() {
  const std::vector<const char*> splash = {"SplashTitle", "SplashLoadingText"};
  const std::vector<const char*> splashParts = {"SplashBoard", "SplashBarBack"};
  const std::vector<const char*> menu = {"MenuTitle",       "TournamentButton", "QuickPlayButton",
                                         "FreeStyleButton", "TimeTrialButton",  "ShopButton",
                                         "StatsButton",     "SettingsButton",   "MenuQuitButton"};
  const std::vector<const char*> settings = {
      "SettingsTitle",           "QualityCaption",           "MusicSliderCaption",  "SoundSliderCaption",
      "SmoothnessSliderCaption", "SensitivitySliderCaption", "PrivacyPolicyButton", "SettingsBack"};
  const std::vector<const char*> settingsParts = {"QualityDropdown", "MusicSlider", "SoundSlider",
                                                  "SmoothnessSlider", "SensitivitySlider"};
  const std::vector<const char*> feedback = {"FeedBackTitle", "FeedBackHint", "FeedBackAnswer",
                                             "FeedBackClose"};
  const std::vector<const char*> feedbackHides = {"MenuTitle", "QuickPlayButton", "MenuQuitButton",
                                                  "LeaderBoardButton"};
  const glm::ivec2 phone{360, 640};
  const glm::ivec2 landscape{1280, 720};
  // In a landscape window the layouts are the phone's, scaled by the height or laid out in two columns
  // (the menu): its pictures check a few texts and that every text's box lies inside the screen (the
  // drawing of each text is the phone's cases' work, at a quarter of the pixels).
  return {
      {"splash", Screen::kSplash, phone, splash, splashParts, {}, {}},
      {"splash_landscape", Screen::kSplash, landscape, {"SplashTitle"}, {}, {}, splash},
      {"menu_buttons", Screen::kMenu, phone, menu, {}, {}, {}},
      {"menu_landscape", Screen::kMenu, landscape, {"MenuTitle", "MenuQuitButton"}, {}, {}, menu},
      {"settings", Screen::kSettings, phone, settings, settingsParts, {}, {}},
      {"settings_landscape",
       Screen::kSettings,
       landscape,
       {"SettingsTitle", "SettingsBack"},
       {},
       {},
       settings},
      {"feedback", Screen::kFeedback, phone, feedback, {"FeedBackPanel"}, feedbackHides, {}},
      {"feedback_landscape", Screen::kFeedback, landscape, {"FeedBackTitle"}, {}, feedbackHides, feedback},
  };
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuScreensTest, ::testing::ValuesIn(MenuScreenCases()),
                         [](const ::testing::TestParamInfo<MenuScreenCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace app
