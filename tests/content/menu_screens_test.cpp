// The menu around the table: the splash, the main menu's buttons and layout, the feedback offer and
// the settings screen. Most cases run as short UI scripts (support/ui_script_fixture.hpp), as a
// player would tap; the few that need to look inside the game run it in-process.

#include "content/menu_screens.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/common/game_services.hpp"
#include "audio/menu_script.hpp"
#include "content/game_content.hpp"
#include "match/turn_camera.hpp"
#include "meta/settings_script.hpp"
#include "meta/splash_script.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_rect.hpp"
#include "record/pref_keys.hpp"
#include "support/ui_script_fixture.hpp"

namespace {

using nlohmann::json;
using platform::Object;
using ui_test::RunUiScript;
using ui_test::UiRun;

bool Has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

/// A fresh game (preferences in memory) whose main scene is loaded and whose menu is up.
class MainMenuGame : public testing::Test {
 protected:
  void SetUp() override {
    setup = app::MakeGameServices(app::CommonOptions{}, app::PrefsPlace::kInMemory, app::Looks::kNone);
    ASSERT_TRUE(setup.services) << setup.error;
  }
  void LoadMenu() {
    engine().LoadScene(content::kMainSceneIndex);
    for (int i = 0; i < 600 && !Find("MenuCanvas").ActiveInHierarchy(); ++i)
      Frame();
    ASSERT_TRUE(Find("MenuCanvas").ActiveInHierarchy());
  }
  platform::Engine& engine() { return *setup.services->engine; }
  void Frame() { engine().RunFrame(1.0f / 60.0f); }
  Object& Find(const char* name) {
    Object* object = engine().CurrentScene().FindByName(name);
    EXPECT_NE(object, nullptr) << name;
    return *object;
  }
  void Click(const char* name) { Find(name).GetComponent<platform::ui::Button>()->Click(); }
  app::GameSetup setup;
};

// --- The splash -----------------------------------------------------------------------------------

// The launch is counted at once; on the first launch the choice of equipment is written after the
// four seconds' wait and not before; later launches leave it alone.
TEST(Splash, TheFirstLaunchKeysComeAfterFourSecondsOnlyAndOnlyOnTheFirstLaunch) {
  const UiRun first = RunUiScript({{"actions", {{{"wait", 5}}}}});
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_EQ(first.Prefs("TimesOpened").size(), 1u);
  EXPECT_EQ(first.Prefs("TimesOpened")[0]["value"], 1);
  EXPECT_EQ(first.Prefs("TimesOpened")[0]["t"], 0.0);
  for (const char* key : {"MyCarromBoard", "MyStriker", "MyPuckSet"}) {
    ASSERT_EQ(first.Prefs(key).size(), 1u) << key;
    EXPECT_EQ(first.Prefs(key)[0]["value"], 0) << key;
    EXPECT_GE(first.Prefs(key)[0]["t"].get<double>(), meta::SplashScript::kSplashSeconds) << key;
  }
  EXPECT_EQ(first.Screens(), (std::vector<std::string>{"splash", "none", "menu"}));

  const UiRun later =
      RunUiScript({{"prefs", {{"TimesOpened", 3}, {"MyCarromBoard", 7}}}, {"actions", {{{"wait", 5}}}}});
  ASSERT_EQ(later.Prefs("TimesOpened").size(), 1u);
  EXPECT_EQ(later.Prefs("TimesOpened")[0]["value"], 4);
  for (const char* key : {"MyCarromBoard", "MyStriker", "MyPuckSet"})
    EXPECT_TRUE(later.Prefs(key).empty()) << key << " was written on a later launch";
  EXPECT_EQ(later.state["screen"], "menu");

  // A board chosen before the first launch came to the splash (`carrom --board 9`) stays chosen.
  const UiRun chosen = RunUiScript({{"prefs", {{"MyCarromBoard", 9}}}, {"actions", {{{"wait", 5}}}}});
  EXPECT_TRUE(chosen.Prefs("MyCarromBoard").empty()) << "the stored choice was overwritten";
  ASSERT_EQ(chosen.Prefs("MyStriker").size(), 1u);
  EXPECT_EQ(chosen.Prefs("MyStriker")[0]["value"], 0);
}

// The bar follows the main scene's load in the layout's units: empty through the wait, then a third
// after the first of the scene's three steps (the third replaces the splash in its own frame).
TEST_F(MainMenuGame, TheSplashBarFollowsTheLoadOfTheMainScene) {
  engine().LoadScene(content::kSplashSceneIndex);
  auto* bar = Find("SplashLoadingBar").GetComponent<platform::ui::UiRect>();
  const auto barRef = bar->SelfRef<platform::ui::UiRect>();
  std::vector<float> widths;
  for (int i = 0; i < 400 && engine().ActiveSceneIndex() == content::kSplashSceneIndex; ++i) {
    Frame();
    if (auto* rect = barRef.Get();
        rect != nullptr && engine().ActiveSceneIndex() == content::kSplashSceneIndex)
      widths.push_back(rect->size.x);
  }
  ASSERT_EQ(engine().ActiveSceneIndex(), content::kMainSceneIndex);
  ASSERT_GE(widths.size(), 2u);
  EXPECT_GE(widths.size(), static_cast<size_t>(meta::SplashScript::kSplashSeconds * 60.0f) - 1u);
  EXPECT_EQ(widths.front(), 0.0f);
  EXPECT_NEAR(widths.back(), meta::SplashScript::kLoadingBarWidth / 3.0f, 0.01f);
  std::erase(widths, 0.0f);
  EXPECT_EQ(widths.size(), 1u);
}

// A load of a scene the build does not have is logged and the game stays where it is: the splash of
// a build without a main scene, and the menu's loads of index + 2.
TEST_F(MainMenuGame, ALoadOfAMissingSceneStaysWhereItIs) {
  platform::Engine alone;
  alone.AddScene({"Splash", {[](platform::Scene& scene) { content::BuildSplashScene(scene); }}});
  alone.LoadScene(0);
  for (int i = 0; i < 6 * 60; ++i)
    alone.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(alone.CurrentScene().Name(), "Splash");

  LoadMenu();
  const platform::Scene* menuScene = &engine().CurrentScene();
  auto* script = Find("MenuCanvas").GetComponent<audio::MenuScript>();
  script->LoadNextScene2();
  script->LoadIconScene();
  Frame();
  EXPECT_EQ(&engine().CurrentScene(), menuScene);
  EXPECT_TRUE(Find("MenuCanvas").ActiveInHierarchy());
}

// --- The main menu --------------------------------------------------------------------------------

TEST(MainMenu, ShowsTheTitleAndAButtonForEveryModeAndScreen) {
  const UiRun run = RunUiScript({{"start", "menu"}, {"actions", {{{"wait", 1}}, {{"dump", true}}}}});
  const std::vector<std::string> labels = run.Labels();
  for (const char* text : {"CARROM", "TOURNAMENT", "QUICK PLAY", "FREE STYLE", "TIME TRIAL", "EQUIPMENT",
                           "STATISTICS", "SETTINGS", "QUIT"})
    EXPECT_TRUE(Has(labels, text)) << text;
  std::vector<std::string> names;
  for (const json& label : run.Of("label"))
    names.push_back(label["name"]);
  for (const char* name : {"ShopButton", "StatsButton", "SettingsButton", "MenuQuitButton"})
    EXPECT_TRUE(Has(names, name)) << name;
}

// What each control adds to "PlayerEngagement".
TEST(MainMenu, ControlsRaiseTheEngagementPointsTheyAreWorth) {
  struct Case {
    const char* tap;
    int points;
  };
  for (const Case& c :
       {Case{"QUICK PLAY", content::kModeButtonPoints}, Case{"SETTINGS", content::kMenuScreenButtonPoints},
        Case{"STATISTICS", content::kMenuScreenButtonPoints}}) {
    const UiRun run = RunUiScript(
        {{"start", "menu"}, {"prefs", {{"PlayerEngagement", 5}}}, {"actions", {{{"tap", c.tap}}}}});
    ASSERT_EQ(run.Prefs("PlayerEngagement").size(), 1u) << c.tap;
    EXPECT_EQ(run.Prefs("PlayerEngagement")[0]["value"], 5 + c.points) << c.tap;
  }
}

// EQUIPMENT and STATISTICS open their screens by name (EQUIPMENT hiding the menu while its screen is
// up); a screen the scene lacks is harmless (logged).
TEST_F(MainMenuGame, TheEquipmentAndStatisticsButtonsOpenTheirScreens) {
  LoadMenu();
  Click("StatsButton");
  Frame();
  EXPECT_TRUE(Find(content::kStatsScreenName).ActiveInHierarchy());
  Find(content::kStatsScreenName).SetActive(false);
  Click("ShopButton");
  Frame();
  EXPECT_TRUE(Find(content::kEquipmentScreenName).ActiveInHierarchy());
  EXPECT_FALSE(Find("MenuCanvas").ActiveInHierarchy());
  EXPECT_FALSE(content::OpenMenuScreen(engine().CurrentScene(), "NoSuchScreen"));
}

// The tutorial entry stores "Tutorial" = 0, hides the menu and starts the glide to the table.
TEST_F(MainMenuGame, TheTutorialEntryStoresItsKeyHidesTheMenuAndGlides) {
  record::SetPref(*setup.services->prefs, record::kTutorial, 1);
  LoadMenu();
  Find("MenuCanvas").GetComponent<audio::MenuScript>()->OnClickTutorial();
  EXPECT_EQ(record::GetPref(*setup.services->prefs, record::kTutorial), 0);
  EXPECT_FALSE(Find("MenuCanvas").ActiveSelf());
  auto menuSides = engine().CurrentScene().FindComponents<match::TurnCamera>();
  ASSERT_EQ(menuSides.size(), 1u);
  EXPECT_TRUE(menuSides[0]->showTutorial);
  EXPECT_TRUE(menuSides[0]->Gliding());
}

// Every button of the menu lies inside the screen and clear of the others, on a phone and in a
// landscape window (where the buttons stand in two columns).
TEST_F(MainMenuGame, TheButtonsFitTheScreenAndClearEachOtherOnAPhoneAndInALandscapeWindow) {
  LoadMenu();
  for (const glm::vec2 size :
       {glm::vec2(360.0f, 640.0f), glm::vec2(1080.0f, 1920.0f), glm::vec2(1280.0f, 720.0f)}) {
    setup.services->input->SetScreenSize(size);
    Frame();
    std::vector<std::pair<std::string, platform::ui::ScreenRect>> rects;
    for (const char* name :
         {"MenuTitle", "TournamentButton", "QuickPlayButton", "FreeStyleButton", "TimeTrialButton",
          "ShopButton", "StatsButton", "SettingsButton", "MenuQuitButton"}) {
      const std::optional<platform::ui::ScreenRect> rect = platform::ui::ScreenRectOf(Find(name), size);
      ASSERT_TRUE(rect) << name;
      EXPECT_TRUE(rect->min.x >= 0.0f && rect->min.y >= 0.0f && rect->max.x <= size.x &&
                  rect->max.y <= size.y)
          << name << " leaves the " << size.x << " x " << size.y << " screen";
      for (const auto& [other, otherRect] : rects) {
        const bool apart = rect->max.x <= otherRect.min.x || otherRect.max.x <= rect->min.x ||
                           rect->max.y <= otherRect.min.y || otherRect.max.y <= rect->min.y;
        EXPECT_TRUE(apart) << name << " overlaps " << other << " at " << size.x << " x " << size.y;
      }
      rects.emplace_back(name, *rect);
    }
  }
}

// --- The feedback offer ---------------------------------------------------------------------------

// Offered when more than 14 matches were started in all modes together, and only while it was never
// taken; "FeedBackTaken" is stored as it opens, and the title and buttons are hidden meanwhile.
TEST(FeedBack, OfferedOnceAfterTheFifteenthMatchStarted) {
  struct Case {
    const char* name;
    json prefs;
    bool offered;
  };
  const std::vector<Case> cases = {
      {"FourteenStarts", {{"QuickPlayed", 14}}, false},
      {"FifteenStarts", {{"QuickPlayed", 15}}, true},
      {"FifteenOverEveryMode",
       {{"TournamentsPlayed", 5}, {"QuickPlayed", 4}, {"FreeStylePlayed", 3}, {"TimeTrialPlayed", 3}},
       true},
      {"AlreadyTaken", {{"QuickPlayed", 40}, {"FeedBackTaken", 1}}, false},
  };
  for (const Case& c : cases) {
    const UiRun run =
        RunUiScript({{"start", "menu"}, {"prefs", c.prefs}, {"actions", {{{"wait", 1}}, {{"dump", true}}}}});
    EXPECT_EQ(run.state["screen"], c.offered ? "feedback" : "menu") << c.name;
    EXPECT_EQ(run.Prefs("FeedBackTaken").size(), c.offered ? 1u : 0u) << c.name;
    const std::vector<std::string> labels = run.Labels();
    EXPECT_EQ(Has(labels, "HOW DO YOU LIKE IT?"), c.offered) << c.name;
    for (const char* hidden : {"CARROM", "QUICK PLAY", "EQUIPMENT", "STATISTICS", "SETTINGS", "QUIT"})
      EXPECT_EQ(Has(labels, hidden), !c.offered) << c.name << ": " << hidden;
  }
}

// The close button does nothing before an answer; answers go to "PlayerFeedBacks", several of them;
// after one, closing brings the menu back.
TEST(FeedBack, ClosesOnlyAfterAnAnswerAndTakesSeveral) {
  const UiRun run = RunUiScript({{"start", "menu"},
                                 {"prefs", {{"QuickPlayed", 15}}},
                                 {"actions",
                                  {{{"tap", "CLOSE"}},
                                   {{"wait", 0.5}},
                                   {{"tap", "TOO HARD"}},
                                   {{"tap", "I LOVE IT"}},
                                   {{"tap", "CLOSE"}},
                                   {{"dump", true}}}}});
  ASSERT_EQ(run.exitCode, 0) << run.state.dump();
  std::vector<std::string> answers;
  for (const json& write : run.Of("db")) {
    if (write["node"] == "PlayerFeedBacks")
      answers.push_back(write["value"]);
  }
  EXPECT_EQ(answers, (std::vector<std::string>{"TOO HARD", "I LOVE IT"}));
  // The first CLOSE left it up: the screens go menu's cover, feedback, and back to the menu once.
  const std::vector<std::string> screens = run.Screens();
  ASSERT_GE(screens.size(), 2u);
  EXPECT_EQ(std::count(screens.begin(), screens.end(), "feedback"), 1);
  EXPECT_EQ(screens.back(), "menu");
  EXPECT_TRUE(Has(run.Labels(), "QUICK PLAY"));
  const double firstClose = run.Of("screen").back()["t"].get<double>();
  for (const json& write : run.Of("db")) {
    if (write["node"] == "PlayerFeedBacks") {
      EXPECT_LT(write["t"].get<double>(), firstClose + 1e-9);
    }
  }
}

// --- The settings ---------------------------------------------------------------------------------

// On a first start the screen shows the defaults, and opening it stores nothing.
TEST(Settings, AFirstStartShowsTheDefaultsAndStoresNothing) {
  const UiRun run = RunUiScript({{"start", "menu"}, {"actions", {{{"tap", "SETTINGS"}}}}});
  const json& controls = run.state["controls"];
  EXPECT_EQ(controls["MusicSlider"], 0.3);
  EXPECT_EQ(controls["SoundSlider"], 1.0);
  EXPECT_EQ(controls["SmoothnessSlider"], 0.5);
  EXPECT_EQ(controls["SensitivitySlider"], 1.5);
  EXPECT_EQ(controls["QualityDropdown"], "High");
  for (const char* key : {"MusicVolume", "SoundVolume", "BoardSmoothness", "TouchSensitivity"})
    EXPECT_TRUE(run.Prefs(key).empty()) << key << " was written by opening the screen";
}

// Each opening shows what is stored, including what the last visit changed.
TEST(Settings, EveryOpeningShowsTheStoredValues) {
  const UiRun run = RunUiScript({{"start", "menu"},
                                 {"prefs", {{"MusicVolume", 0.8}, {"TouchSensitivity", 2.5}}},
                                 {"actions",
                                  {{{"tap", "SETTINGS"}},
                                   {{"slider", "SmoothnessSlider"}, {"value", 0.9}},
                                   {{"tap", "BACK"}},
                                   {{"tap", "SETTINGS"}}}}});
  const json& controls = run.state["controls"];
  EXPECT_EQ(controls["MusicSlider"], 0.8);
  EXPECT_EQ(controls["SensitivitySlider"], 2.5);
  EXPECT_EQ(controls["SmoothnessSlider"], 0.9);
  ASSERT_EQ(run.Prefs("BoardSmoothness").size(), 1u);
}

// The sound slider sets "ClickSound" by 20 dB a unit, with silence at 0, and stores the value.
TEST(Settings, TheSoundSliderSetsTheEffectsLevel) {
  const UiRun run = RunUiScript({{"start", "menu"},
                                 {"actions",
                                  {{{"tap", "SETTINGS"}},
                                   {{"slider", "SoundSlider"}, {"value", 0}},
                                   {{"slider", "SoundSlider"}, {"value", 0.01}},
                                   {{"slider", "SoundSlider"}, {"value", 0.5}}}}});
  std::vector<double> levels;
  for (const json& line : run.Of("mixer")) {
    EXPECT_EQ(line["group"], "ClickSound");
    levels.push_back(line["db"]);
  }
  EXPECT_EQ(levels, (std::vector<double>{-80.0, -19.8, -10.0}));
  ASSERT_EQ(run.Prefs("SoundVolume").size(), 3u);
  EXPECT_NEAR(run.Prefs("SoundVolume")[1]["value"].get<double>(), 0.01, 1e-6);
}

// The quality dropdown sets the renderer's level at once without storing it; the privacy-policy
// button opens the address of the game's assets.
TEST(Settings, QualityAtOnceAndThePrivacyPolicysAddress) {
  const UiRun run = RunUiScript({{"start", "menu"},
                                 {"actions",
                                  {{{"tap", "SETTINGS"}},
                                   {{"dropdown", "QualityDropdown"}, {"index", 0}},
                                   {{"tap", "PRIVACY POLICY"}}}}});
  ASSERT_EQ(run.Of("quality").size(), 1u);
  EXPECT_EQ(run.Of("quality")[0]["name"], "Low");
  ASSERT_EQ(run.Of("open").size(), 1u);
  EXPECT_EQ(run.Of("open")[0]["address"], "https://carromgame.org/privacy-policy");
  for (const json& write : run.Of("pref"))
    EXPECT_EQ(write["key"], "PlayerEngagement") << "only the SETTINGS button's points are stored";
}

// The music's volume, the board's friction and the sound level change at once, in the frame of the
// change; a negative or NaN sound value is stored and leaves the level alone.
TEST_F(MainMenuGame, TheSettingsActAtOnce) {
  LoadMenu();
  // The main scene's music player.
  Object& music = Find("Music");
  auto* found = music.GetComponent<platform::audio::AudioSource>();
  ASSERT_NE(found, nullptr);
  auto& source = *found;
  EXPECT_EQ(source.mixerGroup, "Music");
  Frame();
  Click("SettingsButton");
  Frame();
  auto* script = Find("SettingsPanel").GetComponent<meta::SettingsScript>();
  ASSERT_NE(script, nullptr);
  Find("MusicSlider").GetComponent<platform::ui::Slider>()->SetValue(0.75f);
  EXPECT_FLOAT_EQ(source.volume, 0.75f);
  Find("SmoothnessSlider").GetComponent<platform::ui::Slider>()->SetValue(0.2f);
  EXPECT_FLOAT_EQ(setup.services->physics->World().GetFriction(setup.services->content->materials.board),
                  0.2f);
  script->SetSoundVolume(0.5f);
  for (const float ignored : {-0.5f, std::numeric_limits<float>::quiet_NaN()}) {
    script->SetSoundVolume(ignored);
    EXPECT_FLOAT_EQ(*setup.services->mixer->GetFloat("ClickSound"), -10.0f);
  }
  // The store refuses a NaN (logged): the last value it took stays.
  EXPECT_FLOAT_EQ(record::GetPref(*setup.services->prefs, record::kSoundVolume), -0.5f);
}

}  // namespace
