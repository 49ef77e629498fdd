#pragma once

#include <cstddef>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/music_score.hpp"

namespace audio {

/// The rate the game plays its own music at.
inline constexpr int kMusicSampleRate = 44100;

// The game's own pieces, composed in code: each a pure function of the sample rate, which gives
// the same stereo samples every time. Each lasts over a minute and repeats no bar.

/// "Dusk": slow, a raised-fourth mode over D, drone strings and a sustained drone, hand drums.
[[nodiscard]] MusicScore DuskScore();
[[nodiscard]] MusicPcm Dusk(int sampleRate = kMusicSampleRate);
/// "Monsoon": quick, a flat-second mode over E, tremolo melody, a busy sixteen-step drum cycle.
[[nodiscard]] MusicScore MonsoonScore();
[[nodiscard]] MusicPcm Monsoon(int sampleRate = kMusicSampleRate);
/// "Harbour Lights": gentle, the major pentatonic over G in six beats, harp chords and a frame drum.
[[nodiscard]] MusicScore HarbourScore();
[[nodiscard]] MusicPcm Harbour(int sampleRate = kMusicSampleRate);

/// One of the game's pieces: its title and its composer.
struct MusicPiece {
  const char* title;
  MusicScore (*score)();
};

/// The game's pieces in the order of the playlist.
[[nodiscard]] const std::vector<MusicPiece>& MusicPieces();

/// The pieces' samples, made when first asked for. Composing all three takes longer than a start-up
/// should wait (bench/music_bench.cpp), so nothing is made until a piece is prepared or asked for:
/// `Prepare` starts one on a worker thread (the player prepares the next piece while one plays);
/// `Get` gives it, waiting for its worker or starting one. Safe to call from several threads; the
/// destructor waits for the workers still composing.
class MusicShelf {
 public:
  explicit MusicShelf(int sampleRate = kMusicSampleRate);
  ~MusicShelf();
  MusicShelf(const MusicShelf&) = delete;
  MusicShelf& operator=(const MusicShelf&) = delete;

  [[nodiscard]] size_t Count() const { return MusicPieces().size(); }
  /// Starts composing piece `index` on a worker unless it is ready or being made; an index out of
  /// range is ignored.
  void Prepare(size_t index);
  /// Whether piece `index` is made (Get would not wait).
  [[nodiscard]] bool Ready(size_t index) const;
  /// Piece `index`, made now or by its worker; nullptr for an index out of range.
  [[nodiscard]] std::shared_ptr<const MusicPcm> Get(size_t index);

 private:
  int sampleRate_;
  mutable std::mutex mutex_;
  std::vector<std::shared_future<std::shared_ptr<const MusicPcm>>> pieces_;
};

}  // namespace audio
