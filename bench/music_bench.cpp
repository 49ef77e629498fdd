// The cost of composing the game's music: each piece at the game's rate, all of them one after
// another and with the effect clips (what a start-up would pay if it made them all at once), what the
// start-up pays with the playlist instead, and the sound device's work when a piece starts. Counter
// "seconds": the piece's length; "x_realtime": seconds of music made per second of work.
//
//   build/bench/music_bench                      # the benchmarks
//   build/bench/music_bench --wav-dir DIR        # writes each piece to DIR/<title>.wav (16-bit) and
//                                                # exits, for listening and for sox

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/game_canvas_script.hpp"
#include "audio/music_pieces.hpp"
#include "audio/music_playlist.hpp"
#include "audio/music_script.hpp"
#include "audio/sound_clips.hpp"
#include "platform/audio/device_output.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/core/platform_core.hpp"
#include "platform/prefs/prefs.hpp"

namespace {

void BM_ComposePiece(benchmark::State& state) {
  const audio::MusicPiece& piece = audio::MusicPieces().at(static_cast<size_t>(state.range(0)));
  double seconds = 0.0;
  for (auto _ : state) {
    const audio::MusicPcm pcm = audio::RenderMusicScore(piece.score(), audio::kMusicSampleRate);
    seconds = pcm.Seconds();
    benchmark::DoNotOptimize(pcm.samples.data());
  }
  state.SetLabel(piece.title);
  state.counters["seconds"] = seconds;
  state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ComposePiece)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ComposeAllPieces(benchmark::State& state) {
  for (auto _ : state) {
    for (const audio::MusicPiece& piece : audio::MusicPieces()) {
      const audio::MusicPcm pcm = audio::RenderMusicScore(piece.score(), audio::kMusicSampleRate);
      benchmark::DoNotOptimize(pcm.samples.data());
    }
  }
}
BENCHMARK(BM_ComposeAllPieces)->Unit(benchmark::kMillisecond);

// What a start-up would pay if it made every sound at once: the five effect clips and the three pieces.
void BM_EveryClipAndTheMusic(benchmark::State& state) {
  for (auto _ : state) {
    platform::audio::ClipLibrary clips;
    audio::RegisterGameSounds(clips);
    clips.MakeAll();
    for (const audio::MusicPiece& piece : audio::MusicPieces()) {
      const audio::MusicPcm pcm = audio::RenderMusicScore(piece.score(), audio::kMusicSampleRate);
      benchmark::DoNotOptimize(pcm.samples.data());
    }
  }
}
BENCHMARK(BM_EveryClipAndTheMusic)->Unit(benchmark::kMillisecond);

// What the game's start-up pays on the main thread with the music's playlist: the playlist made
// (the composed pieces and an empty folder of the player's), the music's object added and the first
// frame run, in which MusicScript starts and hands the first piece to a worker. Counter
// "first_piece_ms": how long the worker took to make that piece (the music starts at the first
// check after it, a second after the start at the earliest).
void BM_MusicStartUp(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "music_bench_empty_folder";
  std::filesystem::create_directories(folder);
  double workerMs = 0.0;
  for (auto _ : state) {
    platform::audio::ClipLibrary clips;
    platform::audio::Mixer mixer(clips);
    mixer.AddGroup("ClickSound");
    mixer.AddGroup("Music");
    platform::Prefs prefs = platform::Prefs::OpenInMemory();
    std::optional<audio::MusicPlaylist> playlist;
    platform::Engine engine;
    engine.AddSubsystem(mixer);
    engine.ProvideService(&mixer);
    engine.ProvideService(&prefs);
    const auto start = std::chrono::steady_clock::now();
    std::vector<audio::MusicTrack> tracks = audio::ComposedTracks();
    for (audio::MusicTrack& track : audio::FolderTracks(folder))
      tracks.push_back(std::move(track));
    playlist.emplace(clips, std::move(tracks), 1);
    engine.ProvideService(&*playlist);
    platform::Object& screen = engine.CurrentScene().CreateObject("GameCanvas");
    auto& canvas = screen.AddComponent<audio::GameCanvasScript>();
    audio::AddMusic(engine.CurrentScene(), canvas);
    engine.RunFrame(1.0f / 60.0f);
    const auto firstFrame = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(firstFrame - start).count());
    // Outside the time: wait for the piece being made (the playlist's destructor would).
    size_t made = 0;
    while (made < playlist->Count() && playlist->Poll(made) != audio::MusicPlaylist::State::kMaking)
      ++made;
    while (made < playlist->Count() && playlist->Poll(made) == audio::MusicPlaylist::State::kMaking)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    workerMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - firstFrame).count();
  }
  state.counters["first_piece_ms"] = workerMs;
}
BENCHMARK(BM_MusicStartUp)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

// What the sound device's output does on the main thread when a piece starts: the clip converted to
// the device's 16-bit samples (SDL's silent driver, so no sound card is needed). Skipped without it.
void BM_DeviceStartsAPiece(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string whyNot;
  std::unique_ptr<platform::audio::DeviceOutput> device = platform::audio::DeviceOutput::Open(whyNot);
  if (device == nullptr) {
    state.SkipWithError(("no device: " + whyNot).c_str());
    return;
  }
  audio::MusicPcm pcm = audio::RenderMusicScore(audio::MusicPieces().at(0).score(), audio::kMusicSampleRate);
  std::shared_ptr<const platform::audio::AudioClip> clip =
      platform::audio::ClipFromPcm("music:0", std::move(pcm.samples), pcm.sampleRate, pcm.channels);
  // A clip of its own for every start: the device would keep what it made for a clip it has seen.
  std::vector<std::shared_ptr<const platform::audio::AudioClip>> copies;
  for (int i = 0; i < 5; ++i)
    copies.push_back(
        platform::audio::ClipFromPcm("music:0", clip->samples, clip->sampleRate, clip->channels));
  uint64_t id = 1;
  for (auto _ : state) {
    platform::audio::Voice voice;
    voice.id = id;
    voice.clip = copies.at(static_cast<size_t>(id - 1));
    voice.gain = 0.3f;
    device->Start(voice, 0.0);
    device->Stop(voice.id, 0.0);
    ++id;
  }
}
BENCHMARK(BM_DeviceStartsAPiece)->Unit(benchmark::kMicrosecond)->Iterations(5);

void Put16(std::ofstream& out, uint16_t value) {
  const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
  out.write(bytes, 2);
}
void Put32(std::ofstream& out, uint32_t value) {
  Put16(out, static_cast<uint16_t>(value & 0xFFFF));
  Put16(out, static_cast<uint16_t>(value >> 16));
}

bool WriteWav(const audio::MusicPcm& pcm, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  const auto dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
  out.write("RIFF", 4);
  Put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(pcm.channels));
  Put32(out, static_cast<uint32_t>(pcm.sampleRate));
  Put32(out, static_cast<uint32_t>(pcm.sampleRate * pcm.channels * 2));
  Put16(out, static_cast<uint16_t>(pcm.channels * 2));
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, dataBytes);
  for (float sample : pcm.samples) {
    const float clamped = sample > 1.0f ? 1.0f : (sample < -1.0f ? -1.0f : sample);
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(clamped * 32767.0f)));
  }
  out.close();
  return static_cast<bool>(out);
}

int WriteWavs(const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::cerr << "music_bench: cannot make " << dir << ": " << error.message() << '\n';
    return 1;
  }
  for (const audio::MusicPiece& piece : audio::MusicPieces()) {
    const audio::MusicPcm pcm = audio::RenderMusicScore(piece.score(), audio::kMusicSampleRate);
    std::string name = piece.title;
    for (char& c : name)
      c = c == ' ' ? '_' : c;
    const std::filesystem::path path = dir / (name + ".wav");
    if (!WriteWav(pcm, path)) {
      std::cerr << "music_bench: cannot write " << path << '\n';
      return 1;
    }
    std::cout << path.string() << ": " << pcm.Seconds() << " s, " << pcm.bars << " bars\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--wav-dir") == 0) {
      if (i + 1 >= argc) {
        std::cerr << "music_bench: --wav-dir needs a folder\n";
        return 2;
      }
      return WriteWavs(argv[i + 1]);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
