#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/common/game_services.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/device_output.hpp"
#include "platform/audio/recording_output.hpp"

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

// A piece the game has let go is freed once the device has played it: the device holds no clip that
// only it still knows (each would be some 25 MB of music), and the next sound starts as usual.
TEST(SoundDevice, LetsGoOfAPieceNoOneElseHolds) {
  ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
  std::string whyNot;
  std::unique_ptr<platform::audio::DeviceOutput> device = platform::audio::DeviceOutput::Open(whyNot);
  unsetenv("SDL_AUDIODRIVER");
  if (device == nullptr)
    GTEST_SKIP() << "SDL's silent driver is not there: " << whyNot;
  std::shared_ptr<const platform::audio::AudioClip> piece =
      platform::audio::ClipFromPcm("music:0", std::vector<float>(2 * 4410, 0.1f), 44100, 2);
  const std::shared_ptr<const platform::audio::AudioClip> knock =
      platform::audio::ClipFromPcm("knock", std::vector<float>(441, 0.5f), 44100, 1);
  const std::weak_ptr<const platform::audio::AudioClip> watched = piece;
  platform::audio::Voice voice;
  voice.id = 1;
  voice.clip = piece;
  device->Start(voice, 0.0);
  voice.clip.reset();
  piece.reset();
  EXPECT_FALSE(watched.expired()) << "held while it plays";
  device->Stop(1, 0.1);
  platform::audio::Voice next;
  next.id = 2;
  next.clip = knock;
  device->Start(next, 0.1);
  EXPECT_TRUE(watched.expired()) << "freed when the next sound starts";
  device->Stop(2, 0.2);
  next.clip.reset();
  EXPECT_EQ(knock.use_count(), 2) << "a clip the game still holds stays ready to play again";
}

// The music is made only where someone hears it: a recording, or a device other than SDL's silent
// one. The playlist then holds the composed pieces and the player's files of the data folder's
// "music" folder.
TEST(SoundDevice, MusicOnlyWhereSomeoneHearsIt) {
  const std::filesystem::path data =
      std::filesystem::path(testing::TempDir()) / ("music_data_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data / "music");
  std::string error;
  ASSERT_TRUE(platform::audio::WriteStereoWav((data / "music" / "mine.wav").string(),
                                              std::vector<float>(200, 0.1f), 44100, error))
      << error;
  app::CommonOptions options;
  options.dataDir = data.string();
  app::GameSetup setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory, app::Looks::kNone);
  ASSERT_TRUE(setup.services) << setup.error;
  app::GameServices& services = *setup.services;
  ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
  app::OpenSoundDevice(services);
  unsetenv("SDL_AUDIODRIVER");
  app::PlayMusic(services, options);
  EXPECT_EQ(services.music, nullptr) << "no one hears SDL's silent driver";
  EXPECT_EQ(services.engine->FindService<audio::MusicPlaylist>(), nullptr);
  app::RecordSound(services);
  app::PlayMusic(services, options);
  ASSERT_NE(services.music, nullptr);
  EXPECT_EQ(services.engine->FindService<audio::MusicPlaylist>(), services.music.get());
  ASSERT_EQ(services.music->Count(), 4u);
  EXPECT_EQ(services.music->Title(0), "Dusk");
  EXPECT_NE(services.music->Title(3).find("mine.wav"), std::string::npos);
  std::filesystem::remove_all(data);
}

}  // namespace
