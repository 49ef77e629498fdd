// The music as the player hears it, through the mixer's recording: the playlist's order and wrap,
// nothing new while paused, a slow worker, the player's own files, the fade on the way to the
// menu and the levels set at start-up. The playlists are a few short clips, not the game's pieces.

#include "audio/music_script.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/common/game_services.hpp"
#include "audio/game_canvas_script.hpp"
#include "audio/music_playlist.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/audio/recording_output.hpp"
#include "platform/core/platform_core.hpp"
#include "platform/prefs/prefs.hpp"
#include "record/pref_keys.hpp"

// Named: the tests of a folder are compiled in combined batches.
namespace music_script_test {

using audio::MusicPlaylist;
using audio::MusicScript;
using audio::MusicTrack;
using platform::audio::AudioClip;
using platform::audio::RecordingOutput;

constexpr int kRate = 1000;
/// Each test clip lasts this long: the check a second after it started finds it playing, the next
/// one finds it over, so a clip starts every two seconds.
constexpr double kClipSeconds = 1.5;
/// The game's frames in these tests (a tenth of a second: the checks fall on whole seconds).
constexpr float kFrame = 0.1f;

/// A track whose clip is `kClipSeconds` of a constant level: track k at 0.1 × (k + 1), so the mix
/// tells them apart.
MusicTrack ShortTrack(int k) {
  return {"test piece " + std::to_string(k), [k](const std::string& clipName, std::string& error) {
            return platform::audio::ClipFromPcm(clipName,
                                                std::vector<float>(static_cast<size_t>(kClipSeconds * kRate),
                                                                   0.1f * static_cast<float>(k + 1)),
                                                kRate, 1, &error);
          }};
}

std::vector<MusicTrack> ShortTracks(int count) {
  std::vector<MusicTrack> tracks;
  for (int k = 0; k < count; ++k)
    tracks.push_back(ShortTrack(k));
  return tracks;
}

/// An engine with the game's mixer groups, a recording, a store in memory and a scene holding the
/// music's object (and a match screen to fade it), the playlist given.
class MusicGame {
 public:
  explicit MusicGame(std::vector<MusicTrack> tracks,
                     MusicPlaylist::Making making = MusicPlaylist::Making::kAtOnce,
                     std::optional<float> soundVolume = std::nullopt,
                     std::optional<float> musicVolume = std::nullopt)
      : playlist(clips, std::move(tracks), 7, making) {
    mixer.AddGroup("ClickSound");
    mixer.AddGroup("Music");
    mixer.AddOutput(recording);
    if (soundVolume) {
      EXPECT_TRUE(record::SetPref(prefs, record::kSoundVolume, *soundVolume));
    }
    if (musicVolume) {
      EXPECT_TRUE(record::SetPref(prefs, record::kMusicVolume, *musicVolume));
    }
    engine.AddSubsystem(mixer);
    engine.ProvideService(&mixer);
    engine.ProvideService(&prefs);
    engine.ProvideService(&playlist);
    platform::Object& screen = engine.CurrentScene().CreateObject("GameCanvas");
    canvas = &screen.AddComponent<audio::GameCanvasScript>();
    platform::Object& music = audio::AddMusic(engine.CurrentScene(), *canvas);
    script = music.GetComponent<MusicScript>();
    source = music.GetComponent<platform::audio::AudioSource>();
    engine.RunFrame(kFrame);  // the script starts
  }

  /// Runs frames until `seconds` more of game time have passed.
  void RunGameSeconds(double seconds) {
    const double until = engine.GetTime().gameTime + seconds - 1e-6;
    while (engine.GetTime().gameTime < until)
      engine.RunFrame(kFrame);
  }

  /// The music's starts so far, as track indices.
  [[nodiscard]] std::vector<int> TracksStarted() const {
    std::vector<int> tracks;
    for (const RecordingOutput::Event& start : recording.Starts()) {
      if (start.voice.group == "Music")
        tracks.push_back(std::stoi(start.voice.clip->name.substr(std::string("music:").size())));
    }
    return tracks;
  }

  platform::Prefs prefs = platform::Prefs::OpenInMemory();
  RecordingOutput recording;
  platform::audio::ClipLibrary clips;
  platform::audio::Mixer mixer{clips};
  MusicPlaylist playlist;
  platform::Engine engine;  // last: its scene goes first
  audio::GameCanvasScript* canvas = nullptr;
  MusicScript* script = nullptr;
  platform::audio::AudioSource* source = nullptr;
};

// The clip after the start index comes first, the list follows in order and wraps; a start index
// one past the last clip wraps to the first.
TEST(MusicPlaylistOrder, FollowsTheListFromTheStartIndexAndWraps) {
  struct Case {
    int clips;
    int startCount;
    std::vector<int> heard;
  };
  const std::vector<Case> cases = {
      {3, -1, {0, 1, 2, 0, 1}},    {3, 0, {1, 2, 0, 1, 2}},
      {3, 1, {2, 0, 1, 2, 0}},     {3, 2, {0, 1, 2, 0, 1}},  // 3 wraps to 0 with three clips
      {4, 2, {3, 0, 1, 2, 3}},  // a fourth clip (the player's own) is reached from the start index 2
      {5, -1, {0, 1, 2, 3, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clips << " clips, start index " << c.startCount);
    MusicGame game(ShortTracks(c.clips));
    ASSERT_EQ(game.script->audioClips.size(), static_cast<size_t>(c.clips));
    game.script->count = c.startCount;  // as if drawn
    game.RunGameSeconds(2.0 * static_cast<double>(c.heard.size()) - 0.5);
    EXPECT_EQ(game.TracksStarted(), c.heard);
    // A clip starts only when the one before has ended, at a whole second of game time.
    const auto starts = game.recording.Starts();
    for (size_t i = 1; i < starts.size(); ++i)
      EXPECT_GE(starts[i].time, starts[i - 1].time + kClipSeconds) << "start " << i;
  }
}

// The start index is −1, 0, 1 or 2, each a quarter of the time, so with three clips the first is
// clip 0 half of the time; it comes from the playlist's own source, not the engine's generator.
TEST(MusicPlaylistOrder, TheStartIndexIsDrawnEvenlyFromItsOwnSource) {
  platform::audio::ClipLibrary clips;
  MusicPlaylist playlist(clips, ShortTracks(3), 11);
  constexpr int kDraws = 4000;
  std::map<int, int> drawn;
  std::map<int, int> firstClip;
  for (int i = 0; i < kDraws; ++i) {
    const int count = playlist.DrawStartCount();
    ++drawn[count];
    ++firstClip[(count + 1) % 3];
  }
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn.begin()->first, -1);
  EXPECT_EQ(drawn.rbegin()->first, 2);
  for (const auto& [count, times] : drawn)
    EXPECT_NEAR(times, kDraws / 4, 110) << "start index " << count;  // four standard deviations
  EXPECT_NEAR(firstClip[0], kDraws / 2, 130);
  EXPECT_NEAR(firstClip[1], kDraws / 4, 110);
  EXPECT_NEAR(firstClip[2], kDraws / 4, 110);

  // Starting the music leaves the engine's shared generator where it was.
  MusicGame game(ShortTracks(3));
  game.RunGameSeconds(3.0);
  ASSERT_FALSE(game.TracksStarted().empty());
  platform::Engine untouched;
  EXPECT_EQ(game.engine.GetRandom().NextBits(), untouched.GetRandom().NextBits());
}

// Paused (time scale 0) the clip that plays goes on to its end, and no new one starts however long
// the pause; a second of game time after the resume the next one does.
TEST(MusicPlaylistOrder, NoNewClipStartsWhilePaused) {
  MusicGame game(ShortTracks(3));
  game.script->count = -1;
  game.RunGameSeconds(1.5);
  ASSERT_EQ(game.TracksStarted(), std::vector<int>{0});
  game.engine.SetTimeScale(0.0f);
  for (int frame = 0; frame < 100; ++frame)  // ten seconds of the device's clock
    game.engine.RunFrame(kFrame);
  EXPECT_FALSE(game.source->IsPlaying()) << "the clip played on to its end";
  EXPECT_EQ(game.TracksStarted(), std::vector<int>{0}) << "nothing new while paused";
  const auto& events = game.recording.Events();
  const auto stop = std::find_if(events.begin(), events.end(), [](const RecordingOutput::Event& e) {
    return e.kind == RecordingOutput::Kind::kStop;
  });
  ASSERT_NE(stop, events.end());
  EXPECT_NEAR(stop->time - game.recording.Starts()[0].time, kClipSeconds, kFrame + 1e-6);
  game.engine.SetTimeScale(1.0f);
  game.RunGameSeconds(1.0);
  EXPECT_EQ(game.TracksStarted(), (std::vector<int>{0, 1}));
}

// A worker still making the next clip keeps the music silent, never the frame: the check comes
// back a second later at the same place in the list, and the clip plays once it is made.
TEST(MusicPlaylistOrder, ASlowWorkerKeepsTheMusicWaitingNotTheGame) {
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  std::vector<MusicTrack> tracks = ShortTracks(3);
  MusicTrack::Maker quick = tracks[1].make;
  tracks[1].make = [opened, quick](const std::string& clipName, std::string& error) {
    opened.wait();
    return quick(clipName, error);
  };
  MusicGame game(std::move(tracks), MusicPlaylist::Making::kOnWorker);
  game.script->count = 0;  // clip 1 first: the slow one
  game.RunGameSeconds(5.0);
  EXPECT_TRUE(game.TracksStarted().empty()) << "nothing plays until the clip is made";
  EXPECT_EQ(game.script->count, 1) << "the list waits at the clip being made";
  gate.set_value();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (game.TracksStarted().empty() && std::chrono::steady_clock::now() < deadline) {
    game.RunGameSeconds(1.0);
    if (game.TracksStarted().empty())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(game.TracksStarted().empty());
  EXPECT_EQ(game.TracksStarted().front(), 1) << "the clip waited for, not the one after it";
}

// The player's folder: .ogg and .wav files in any case, sorted by name; other files and folders are
// not music. A damaged file is left out with one line in the log however often the list comes round,
// and a name that holds a line break cannot write a line of its own.
TEST(MusicPlaylistOrder, ThePlayersFilesJoinSortedAndADamagedOneIsLeftOutOnce) {
  const std::filesystem::path folder =
      std::filesystem::path(testing::TempDir()) / ("music_folder_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "folder.ogg");
  const auto writeWav = [&folder](const std::string& name, float level) {
    std::string error;
    ASSERT_TRUE(platform::audio::WriteStereoWav((folder / name).string(), std::vector<float>(2 * 1500, level),
                                                kRate, error))
        << error;
  };
  writeWav("b.WAV", 0.25f);
  writeWav("c.wav", 0.5f);
  std::ofstream(folder / "a\nbroken.ogg") << "not a sound at all";
  std::ofstream(folder / "notes.txt") << "not music";
  std::vector<MusicTrack> files = audio::FolderTracks(folder);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_NE(files[0].title.find("a?broken.ogg"), std::string::npos) << files[0].title;
  EXPECT_NE(files[1].title.find("b.WAV"), std::string::npos);
  EXPECT_NE(files[2].title.find("c.wav"), std::string::npos);
  EXPECT_TRUE(audio::FolderTracks(folder / "missing").empty());

  const auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  spdlog::default_logger()->sinks().push_back(sink);
  std::vector<int> heard;
  std::vector<double> levels;
  {
    std::vector<MusicTrack> tracks = ShortTracks(1);  // one piece of the game's, then the files
    for (MusicTrack& file : files)
      tracks.push_back(std::move(file));
    MusicGame game(std::move(tracks));
    game.script->count = -1;
    game.RunGameSeconds(12.5);
    heard = game.TracksStarted();
    for (const RecordingOutput::Event& start : game.recording.Starts()) {
      levels.push_back(start.voice.clip->At(0, 0));
      if (start.voice.clip->name != "music:0") {
        EXPECT_EQ(start.voice.clip->sampleRate, audio::kMusicSampleRate)
            << "a file is brought to the game's rate";
        EXPECT_EQ(start.voice.clip->channels, 2);
        EXPECT_NEAR(start.voice.clip->Seconds(), kClipSeconds, 1e-3);
      }
    }
  }
  auto& sinks = spdlog::default_logger()->sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
  std::filesystem::remove_all(folder);

  EXPECT_EQ(heard, (std::vector<int>{0, 2, 3, 0, 2, 3})) << "the damaged file (track 1) is passed over";
  ASSERT_GE(levels.size(), 3u);
  EXPECT_NEAR(levels[1], 0.25, 1e-3) << "b.WAV";
  EXPECT_NEAR(levels[2], 0.5, 1e-3) << "c.wav";
  const std::vector<std::string> lines = sink->last_formatted();
  ASSERT_EQ(
      std::count_if(lines.begin(), lines.end(),
                    [](const std::string& line) { return line.find("broken.ogg") != std::string::npos; }),
      1)
      << "one line for the damaged file";
  for (const std::string& line : lines)
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
}

// At start-up the music plays at the stored "MusicVolume" and the effects' level is
// ("SoundVolume" − 1) × 40 dB, with no special case for 0; a value out of range is taken as the
// nearer end.
TEST(MusicStart, SetsTheMusicVolumeAndTheEffectsLevel) {
  struct Case {
    std::optional<float> soundVolume;
    std::optional<float> musicVolume;
    float effectsDecibels;
    float musicGain;
  };
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, 0.0f, 0.3f},
      {1.0f, 1.0f, 0.0f, 1.0f},
      {0.5f, 0.3f, -20.0f, 0.3f},
      {0.25f, 0.6f, -30.0f, 0.6f},
      {0.0f, 0.0f, -40.0f, 0.0f},
      {7.0f, -2.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SoundVolume " << c.soundVolume.value_or(-1) << ", MusicVolume "
                                    << c.musicVolume.value_or(-1));
    MusicGame game(ShortTracks(3), MusicPlaylist::Making::kAtOnce, c.soundVolume, c.musicVolume);
    EXPECT_NEAR(game.mixer.GetFloat("ClickSound").value_or(99.0f), c.effectsDecibels, 1e-4f);
    // An effect played now is heard at that level.
    platform::Object& puck = game.engine.CurrentScene().CreateObject("Puck");
    auto& effect = puck.AddComponent<platform::audio::AudioSource>();
    effect.mixerGroup = "ClickSound";
    game.clips.Add(platform::audio::ClipFromPcm("knock", std::vector<float>(100, 0.5f), kRate, 1));
    effect.clip = "knock";
    effect.Play();
    game.RunGameSeconds(1.5);
    const auto starts = game.recording.Starts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[0].voice.gain, std::pow(10.0f, c.effectsDecibels / 20.0f), 1e-5f);
    EXPECT_EQ(starts[1].voice.group, "Music");
    EXPECT_NEAR(starts[1].voice.gain, c.musicGain, 1e-6f);
  }
}

// On the way back to the menu the music loses a tenth of its volume every frame, and the recording
// hears it fall.
TEST(MusicFade, ATenthTowardSilenceEveryFrameOnTheWayToTheMenu) {
  MusicGame game(ShortTracks(3), MusicPlaylist::Making::kAtOnce, std::nullopt, 0.5f);
  game.script->count = -1;
  game.RunGameSeconds(1.5);
  ASSERT_TRUE(game.source->IsPlaying());
  game.engine.SetTimeScale(0.0f);  // paused: the menu resumes it
  game.canvas->OnClickMenu();
  EXPECT_EQ(game.engine.TimeScale(), 1.0f);
  for (int frame = 1; frame <= 3; ++frame) {
    game.engine.RunFrame(kFrame);
    EXPECT_NEAR(game.source->volume, 0.5f * std::pow(0.9f, static_cast<float>(frame)), 1e-6f) << frame;
  }
  std::vector<float> gains;
  for (const RecordingOutput::Event& event : game.recording.Events()) {
    if (event.kind == RecordingOutput::Kind::kChange)
      gains.push_back(event.voice.gain);
  }
  ASSERT_GE(gains.size(), 2u);
  EXPECT_NEAR(gains[0], 0.45f, 1e-6f);
  EXPECT_NEAR(gains[1], 0.405f, 1e-6f);
}

// In the game: the main scene carries the music, which starts a second in at the stored volume, and
// the match screen's way back to the menu fades that very source.
TEST(MusicInTheGame, TheMainScenePlaysTheMusicAndTheMenuFadesIt) {
  app::CommonOptions options;
  app::GameSetup setup = app::MakeGameServices(options, app::PrefsPlace::kInMemory, app::Looks::kNone);
  ASSERT_TRUE(setup.services) << setup.error;
  app::GameServices& services = *setup.services;
  RecordingOutput& recording = app::RecordSound(services);
  services.music =
      std::make_unique<MusicPlaylist>(*services.clips, ShortTracks(3), 5, MusicPlaylist::Making::kAtOnce);
  services.engine->ProvideService(services.music.get());
  platform::Engine& engine = *services.engine;
  engine.LoadScene(content::kMainSceneIndex);
  while (engine.GetTime().gameTime < 1.5)
    engine.RunFrame(1.0f / 30.0f);
  std::vector<RecordingOutput::Event> music;
  for (const RecordingOutput::Event& start : recording.Starts()) {
    if (start.voice.group == "Music")
      music.push_back(start);
  }
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0].voice.source, "Music");
  EXPECT_NEAR(music[0].voice.gain, record::kMusicVolume.defaultValue, 1e-6f);
  const auto canvases = engine.CurrentScene().FindComponents<audio::GameCanvasScript>();
  ASSERT_EQ(canvases.size(), 1u);
  platform::Object* holder = canvases[0]->music.Get();
  ASSERT_NE(holder, nullptr);
  auto* source = holder->GetComponent<platform::audio::AudioSource>();
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->IsPlaying());
  canvases[0]->OnClickMenu();
  for (int frame = 0; frame < 3; ++frame)
    engine.RunFrame(1.0f / 30.0f);
  EXPECT_NEAR(source->volume, 0.3f * 0.9f * 0.9f * 0.9f, 1e-6f);
}

}  // namespace music_script_test
