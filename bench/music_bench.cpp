// The cost of composing the game's music: each piece at the game's rate, and all of them one after
// another (what a start-up would pay if it made them all at once). Counter "seconds": the piece's
// length; "x_realtime": seconds of music made per second of work.
//
//   build/bench/music_bench                      # the benchmarks
//   build/bench/music_bench --wav-dir DIR        # writes each piece to DIR/<title>.wav (16-bit) and
//                                                # exits, for listening and for sox

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "audio/music_pieces.hpp"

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

// What the game's start-up pays with the shelf: nothing is composed until a piece is asked for.
void BM_ShelfStartUp(benchmark::State& state) {
  for (auto _ : state) {
    audio::MusicShelf shelf;
    benchmark::DoNotOptimize(shelf.Count());
  }
}
BENCHMARK(BM_ShelfStartUp)->Unit(benchmark::kMicrosecond);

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
