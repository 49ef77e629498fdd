#include <gtest/gtest.h>

#include <cstdlib>

#include "app/common/game_services.hpp"
#include "platform/audio/audio_source.hpp"

namespace {

// With no sound device the game runs silently: OpenSoundDevice says so and the sources still play
// by the mixer's clock. (An unknown driver stands for a machine without sound; SDL's "dummy"
// driver, when it is there, opens and plays nothing.)
TEST(SoundDevice, WithoutADeviceTheGameRunsSilently) {
  for (const char* driver : {"no-such-sound-driver", "dummy"}) {
    SCOPED_TRACE(driver);
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", driver, 1), 0);
    app::CommonOptions options;
    app::GameSetup setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory, app::Looks::kNone);
    ASSERT_TRUE(setup.services) << setup.error;
    app::GameServices& services = *setup.services;
    const bool opened = app::OpenSoundDevice(services);
    if (std::string(driver) != "dummy") {
      EXPECT_FALSE(opened);
    }
    EXPECT_EQ(services.soundDevice != nullptr, opened);
    platform::Engine& engine = *services.engine;
    engine.LoadScene(content::kMainSceneIndex);
    platform::Object& object = engine.CurrentScene().CreateObject("Click");
    auto& source = object.AddComponent<platform::audio::AudioSource>();
    source.clip = "click";
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    for (int i = 0; i < 10; ++i)
      engine.RunFrame(0.02f);
    EXPECT_FALSE(source.IsPlaying()) << "the click is 50 ms long";
  }
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
