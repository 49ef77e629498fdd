// "Harbour Lights": a gentle piece in the major pentatonic over G, in six beats to the bar. A harp
// plays figures over an eight-bar cycle of chords while a second, brighter string sings a tune over it; a low
// string marks the two halves of the bar and a frame drum the pulse. No drone: the chords move.

#include <algorithm>

#include "audio/music_compose.hpp"
#include "audio/music_pieces.hpp"

namespace audio {

MusicScore HarbourScore() {
  MusicScore score;
  score.title = "Harbour Lights";
  score.beatsPerMinute = 132.0;
  score.beatsPerBar = 6;
  score.bars = 23;  // 62.7 s, and the tail
  score.droneHz = 0.0f;
  score.reverb = 0.35f;
  score.seed = 0x4A7B;
  const float root = 98.0f;  // G2
  const MusicScale scale = {0, 2, 4, 7, 9};
  // An eight-bar cycle of chords: G, E minor, C, D, G, C, A minor, D; as semitones of the chord's
  // notes above its bass note, and the bass note in semitones from G2.
  const int major[3] = {0, 4, 7};
  const int minor[3] = {0, 3, 7};
  const int* chordTones[] = {major, minor, major, major, major, major, minor, major};
  const int chordBass[] = {0, -3, -7, -5, 0, -7, 2, -5};
  // The harp's figures over a bar: which chord note on each beat (3: the root an octave up), and
  // how many octaves above the bass's octave.
  const int figures[][6][2] = {
      {{0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}},  // up, twice
      {{3, 1}, {2, 1}, {1, 1}, {0, 1}, {2, 1}, {1, 1}},  // down and back
      {{0, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 1}, {2, 1}},  // rising and turning
      {{0, 1}, {1, 1}, {0, 1}, {2, 1}, {1, 1}, {3, 1}},  // rocking
  };
  MusicRandom random(score.seed);
  BarByBar bars(score);
  int degree = 7;
  for (int bar = 0; bar < score.bars; ++bar) {
    const bool last = bar == score.bars - 1;
    bars.Add(bar, [&](int index, double first, std::vector<MusicNote>& notes) {
      const int chord = last ? 0 : index % 8;
      const float bassHz = MusicPitch(root, chordBass[chord]);
      // The low string on the two halves of the bar.
      notes.push_back({first, MusicVoice::kBassString, bassHz, 0.8f, 2.8f, -0.3f});
      notes.push_back({first + 3.0, MusicVoice::kBassString, random.Chance(0.5) ? bassHz * 1.5f : bassHz,
                       0.6f, 2.8f, -0.3f});
      // The harp: a figure drawn for the bar, one note a beat, off the beat.
      const auto& figure = figures[random.Below(0, 4)];
      for (int b = 0; b < 6; ++b) {
        const int tone = figure[b][0];
        const int semitones = (tone == 3 ? 12 : chordTones[chord][tone]) + 12 * figure[b][1];
        notes.push_back({first + b + 0.5, MusicVoice::kHarp, MusicPitch(bassHz, semitones),
                         0.3f + 0.15f * static_cast<float>(random.Unit()), 1.5f, -0.4f + 0.15f * b});
      }
      // The tune: mostly beats and half bars, on the pentatonic two octaves up.
      double beat = 0.0;
      while (beat < 6.0) {
        double length =
            random.Chance(0.5) ? 1.0 : (random.Chance(0.5) ? 2.0 : (random.Chance(0.5) ? 0.5 : 3.0));
        length = std::min(length, 6.0 - beat);
        if (last) {
          degree = 10;
          length = 6.0 - beat;
        } else {
          const int step = random.Below(-2, 3);
          degree = std::clamp(degree + (step == 0 && random.Chance(0.6) ? 1 : step), 5, 14);
        }
        if (!random.Chance(0.12) || last) {  // now and then a rest
          notes.push_back(
              {first + beat, MusicVoice::kString, MusicPitch(root * 2.0f, ScaleSemitones(scale, degree)),
               0.65f + 0.3f * static_cast<float>(random.Unit()), static_cast<float>(length), 0.3f});
        }
        beat += length;
      }
      // The frame drum: the two pulses, taps between them drawn per bar; from the second bar on.
      if (index >= 1) {
        for (int b = 0; b < 6; ++b) {
          if (b == 0 || b == 3) {
            notes.push_back({first + b, MusicVoice::kFrameDrum, 86.0f, b == 0 ? 0.55f : 0.4f, 0.0f, 0.05f});
          } else if (random.Chance(0.6)) {
            notes.push_back({first + b, MusicVoice::kDrumTap, 300.0f,
                             0.25f + 0.2f * static_cast<float>(random.Unit()), 0.0f, 0.1f});
          }
        }
      }
    });
  }
  return score;
}

MusicPcm Harbour(int sampleRate) {
  return RenderMusicScore(HarbourScore(), sampleRate);
}

}  // namespace audio
