#include <gtest/gtest.h>

#include "app/common/game_services.hpp"
#include "audio/menu_script.hpp"
#include "audio/sound_clips.hpp"
#include "platform/ui/button.hpp"

namespace {

// The menu's quit button clicks at once and ends the game a second later, so the click is heard.
TEST(MenuQuit, ClicksThenQuitsASecondLater) {
  app::CommonOptions options;
  app::GameSetup setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory, app::Looks::kNone);
  ASSERT_TRUE(setup.services) << setup.error;
  platform::Engine& engine = *setup.services->engine;
  platform::audio::RecordingOutput& recording = app::RecordSound(*setup.services);
  engine.LoadScene(content::kMainSceneIndex);
  platform::Object* quit = nullptr;
  for (int frame = 0; frame < 600 && (quit == nullptr || !quit->ActiveInHierarchy()); ++frame) {
    engine.RunFrame(1.0f / 60.0f);
    quit = engine.CurrentScene().FindByName("MenuQuitButton");
  }
  ASSERT_TRUE(quit != nullptr && quit->ActiveInHierarchy()) << "the menu never showed its quit button";
  recording.Clear();
  const double clickedAt = engine.GetTime().gameTime;
  quit->GetComponent<platform::ui::Button>()->Click();
  ASSERT_EQ(recording.Starts().size(), 1u);
  EXPECT_EQ(recording.Starts()[0].voice.clip->name, audio::kClickClip);
  EXPECT_EQ(recording.Starts()[0].voice.group, "ClickSound");
  while (!engine.QuitRequested() && engine.GetTime().gameTime < clickedAt + 2.0)
    engine.RunFrame(1.0f / 60.0f);
  ASSERT_TRUE(engine.QuitRequested());
  EXPECT_NEAR(engine.GetTime().gameTime - clickedAt, audio::MenuScript::kQuitDelay, 1.5 / 60.0);
}

}  // namespace
