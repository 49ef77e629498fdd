#pragma once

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

}  // namespace audio
