// The match screen's controls: pause and resume, back to the menu through the loading screen,
// rating, quitting, and the game-over panel from the end of a board to playing again.

#include <gtest/gtest.h>

#include "aiming_fixture.hpp"
#include "audio/game_canvas_script.hpp"
#include "match/board_features.hpp"
#include "platform/services/address_opener.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/opacity_group.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"
#include "record/leader_board_script.hpp"

namespace {

using controls_test::AimingGame;
using platform::Object;

class MatchScreen : public AimingGame {
 protected:
  Object& Find(const char* name) {
    Object* found = engine().CurrentScene().FindByName(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  void Click(const char* name) {
    Object& object = Find(name);
    ASSERT_TRUE(object.ActiveInHierarchy()) << name << " is not shown";
    object.GetComponent<platform::ui::Button>()->Click();
  }
  audio::GameCanvasScript& Script() {
    return *engine().CurrentScene().FindComponents<audio::GameCanvasScript>().front();
  }
  const std::vector<std::string>& Usage() { return setup.services->leaderBoard->usage; }
};

TEST_F(MatchScreen, PauseStopsTheRollingMatchAndResumeLetsItGoOn) {
  Frame();  // the pause button shows once the match runs
  auto& slider = *manager->speedSlider->GetComponent<platform::ui::Slider>();
  slider.SetValue(2000.0f);
  slider.PointerUp();
  for (int i = 0; i < 3; ++i)
    Frame();
  ASSERT_GT(glm::length(manager->StrikerBody()->Velocity()), 0.1f);
  Click("PauseButton");
  EXPECT_EQ(engine().TimeScale(), 0.0f);
  EXPECT_TRUE(Find("PauseMenu").ActiveSelf());
  const glm::vec3 striker = Striker().GetTransform().Position();
  const double gameTime = engine().GetTime().gameTime;
  for (int i = 0; i < 30; ++i)
    Frame();
  EXPECT_EQ(Striker().GetTransform().Position(), striker);
  EXPECT_EQ(engine().GetTime().gameTime, gameTime);
  EXPECT_FALSE(Find("PauseButton").ActiveSelf());  // the menu is open
  Click("ResumeButton");
  EXPECT_EQ(engine().TimeScale(), 1.0f);
  EXPECT_FALSE(Find("PauseMenu").ActiveSelf());
  Frame();
  EXPECT_NE(Striker().GetTransform().Position(), striker);
  EXPECT_TRUE(Find("PauseButton").ActiveSelf());
}

TEST_F(MatchScreen, MenuWhilePausedResumesShowsTheLoadingScreenAndReloadsAfterASecond) {
  Frame();
  Click("PauseButton");
  // The loading screen's panel was left half faded and moved: the menu puts it back.
  Object& loading = *Script().canvas;
  auto* group = loading.GetComponentInChildren<platform::ui::OpacityGroup>(true);
  group->alpha = 0.3f;
  group->GetObject().GetComponent<platform::ui::UiRect>()->position = {40.0f, 40.0f};
  auto* bar = Script().loadingBar->GetObject().GetComponent<platform::ui::UiRect>();
  bar->size.x = 500.0f;
  Click("MenuButton");
  EXPECT_EQ(engine().TimeScale(), 1.0f);
  EXPECT_EQ(Usage().back(), "MENU CLICKED");
  EXPECT_TRUE(loading.ActiveSelf());
  EXPECT_EQ(bar->size.x, 0.0f);
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_EQ(group->GetObject().GetComponent<platform::ui::UiRect>()->position, glm::vec2(0.0f));
  EXPECT_EQ(group->GetObject().GetComponent<platform::ui::UiRect>()->size, glm::vec2(0.0f));
  const platform::Ref<audio::GameCanvasScript> before = Script().SelfRef<audio::GameCanvasScript>();
  const double clicked = engine().GetTime().gameTime;
  while (before && engine().GetTime().gameTime < clicked + 3.0)
    Frame();
  ASSERT_FALSE(before) << "the scene was not loaded again";
  const double reloaded = engine().GetTime().gameTime - clicked;
  EXPECT_GE(reloaded, 1.0);
  EXPECT_LE(reloaded, 1.0 + 2.5 / 60.0);
  // A fresh menu: no match runs, the loading screen is hidden again.
  EXPECT_EQ(Manager(), nullptr);
  EXPECT_FALSE(Script().canvas->ActiveSelf());
  EXPECT_EQ(Usage().back(), "MENU LOADED");
}

TEST_F(MatchScreen, TheGameOverPanelLeadsBackToTheMenuToo) {
  manager->GameOver(false);
  Click("GameOverMenu");
  EXPECT_TRUE(Script().canvas->ActiveSelf());
}

class RecordingOpener : public platform::AddressOpener {
 public:
  bool Open(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  std::vector<std::string> opened;
};

TEST_F(MatchScreen, RateOpensTheStorePageAndQuitAsksTheEngineToStop) {
  RecordingOpener opener;
  engine().ProvideService<platform::AddressOpener>(&opener);
  Frame();
  Click("PauseButton");
  Click("RateButton");
  EXPECT_EQ(opener.opened,
            (std::vector<std::string>{"market://details?id=" + engine().Platform().packageId}));
  EXPECT_FALSE(engine().QuitRequested());
  Click("QuitButton");
  EXPECT_TRUE(engine().QuitRequested());
}

TEST_F(MatchScreen, TheGameOverPanelShowsTheResultCountsTheScoreUpAndPlaysAgain) {
  ASSERT_TRUE(record::SetPref(*setup.services->prefs, record::kTarravelScore, 30));
  manager->score = 30;
  record::LeaderBoardScript::myRank = "17";
  // The player (white) has cleared the board's whites; the opponent's nine blacks remain.
  for (Object* puck : engine().CurrentScene().FindAllWithTag(match::tags::kWhitePuck)) {
    if (puck->GetComponent<platform::RigidBody>() != nullptr)
      puck->SetActive(false);
  }
  ASSERT_EQ(manager->playerPucksTag.front(), "WhitePuck");
  const int played = record::GetPref(*setup.services->prefs, record::kQuickPlayed);
  manager->BoardComplete();
  Object& panel = Find("GameOverPanel");
  EXPECT_TRUE(panel.ActiveSelf());
  const auto label = [this](const char* name) { return Find(name).GetComponent<platform::ui::TextLabel>(); };
  EXPECT_EQ(label("Title")->text, "YOU WON !");
  EXPECT_EQ(label("Title")->color, glm::vec4(0, 1, 0, 1));  // pure green, as the rules give it
  EXPECT_EQ(Find("Underline").GetComponent<platform::ui::Image>()->color, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(label("Rank")->text, "Current world rank: 17");
  // 9 blacks left + 4, times the board's bonus: counted up by one a frame.
  const float bonus = engine()
                          .CurrentScene()
                          .FindWithTag(match::tags::kFullBoard)
                          ->GetComponent<match::BoardFeatures>()
                          ->scoreBonus;
  const int award = static_cast<int>(13.0f * bonus);
  EXPECT_EQ(record::GetPref(*setup.services->prefs, record::kTarravelScore), 30 + award);
  const std::string last = "SCORE: " + std::to_string(30 + award);
  std::vector<std::string> shown;
  for (int i = 0; i < award + 5; ++i) {
    Frame();
    shown.push_back(label("Score")->text);
  }
  EXPECT_EQ(shown.front(), "SCORE: 30");
  EXPECT_EQ(shown[1], "SCORE: 31");
  EXPECT_EQ(shown[static_cast<size_t>(award)], last);
  EXPECT_EQ(shown.back(), last);
  Click("PlayAgain");
  EXPECT_FALSE(panel.ActiveSelf());
  EXPECT_EQ(record::GetPref(*setup.services->prefs, record::kQuickPlayed), played + 1);
  EXPECT_EQ(manager->score, 30 + award);
  // The rack comes back and a new board starts with a toss.
  ASSERT_TRUE(RunUntil([this] { return manager->PuckBodies(false).size() == 19; }, 10.0));
  record::LeaderBoardScript::myRank = "UNKNOWN";
}

TEST_F(MatchScreen, PlayAgainGoesOnlyToTheEnabledController) {
  manager->SetEnabled(false);
  const int played = record::GetPref(*setup.services->prefs, record::kQuickPlayed);
  Script().OnClickPlayAgain();
  EXPECT_EQ(record::GetPref(*setup.services->prefs, record::kQuickPlayed), played);
}

TEST(MatchScreenOnTheMenu, HasNoPauseButtonBeforeAMatch) {
  app::CommonOptions options;
  app::GameSetup setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory);
  ASSERT_TRUE(setup.services) << setup.error;
  platform::Engine& engine = *setup.services->engine;
  engine.LoadScene(content::kMainSceneIndex);
  for (int i = 0; i < 30; ++i)
    engine.RunFrame(1.0f / 60.0f);
  Object* button = engine.CurrentScene().FindByName("PauseButton");
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->ActiveInHierarchy());
}

// The loading bar follows the load's progress: a scene of five build steps shows 0, 1/5, ... of
// the bar's full width, one step a frame, until the new scene replaces the old.
TEST(LoadingBar, FollowsTheLoadsProgress) {
  platform::Engine engine;
  std::vector<float> widths;
  platform::Ref<platform::ui::UiRect> barRect;
  const auto screen = [&barRect](platform::Scene& scene) {
    Object& layer = scene.CreateObject("Canvas");
    auto& script = layer.AddComponent<audio::GameCanvasScript>();
    Object& loading = scene.CreateObject("LoadingCanvas", &layer);
    Object& panel = scene.CreateObject("LoadingPanel", &loading);
    panel.AddComponent<platform::ui::UiRect>();
    panel.AddComponent<platform::ui::OpacityGroup>();
    Object& bar = scene.CreateObject("LoadingBar", &panel);
    barRect = bar.AddComponent<platform::ui::UiRect>().SelfRef<platform::ui::UiRect>();
    script.loadingBar = bar.AddComponent<platform::ui::Image>().SelfRef<platform::ui::Image>();
    script.canvas = loading.SelfRef();
    loading.SetActive(false);
  };
  const auto nothing = [](platform::Scene&) {};
  engine.AddScene({"Game", {screen, nothing, nothing, nothing, nothing}});
  engine.LoadScene(0);
  platform::Scene* first = &engine.CurrentScene();
  first->FindComponents<audio::GameCanvasScript>().front()->OnClickMenu();
  const platform::Ref<platform::ui::UiRect> oldBar = barRect;
  for (int frame = 0; frame < 200 && oldBar; ++frame) {
    engine.RunFrame(1.0f / 60.0f);
    if (oldBar)
      widths.push_back(oldBar->size.x);
  }
  ASSERT_FALSE(oldBar) << "the scene was not loaded again";
  // Empty for the second before the load, then a fifth more each frame, as seen between frames:
  // the bar is drawn at the end of a frame from the steps built before it, and in the frame whose
  // end shows four fifths the last step is built and the new scene takes over.
  const float full = audio::GameCanvasScript::kLoadingBarWidth;
  EXPECT_FLOAT_EQ(full, 1357.797f);
  ASSERT_GE(widths.size(), 60u);
  const size_t firstStep = widths.size() - 3;
  for (size_t i = 0; i < widths.size(); ++i) {
    const float expected = i < firstStep ? 0.0f : full * static_cast<float>(i - firstStep + 1) / 5.0f;
    EXPECT_FLOAT_EQ(widths[i], expected) << i;
  }
}

}  // namespace
