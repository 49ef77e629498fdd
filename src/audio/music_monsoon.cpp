// "Monsoon": a quick piece in a flat-second mode over E. A low string walks between the root and
// the fifth in every half bar; the melody string plays running figures with tremolo strikes, like a
// hammered dulcimer; the hand drums play a busy sixteen-step cycle with a fill every fourth bar.

#include <algorithm>

#include "audio/music_compose.hpp"
#include "audio/music_pieces.hpp"

namespace audio {

MusicScore MonsoonScore() {
  MusicScore score;
  score.title = "Monsoon";
  score.beatsPerMinute = 116.0;
  score.beatsPerBar = 8;
  score.bars = 15;         // 62 s, and the tail
  score.droneHz = 82.41f;  // E2
  score.droneLevel = 0.18f;
  score.reverb = 0.2f;
  score.seed = 0x3A1F;
  const float root = 164.81f;  // E3
  const MusicScale scale = {0, 1, 3, 5, 7, 8, 10};
  MusicRandom random(score.seed);
  BarByBar bars(score);
  int degree = 4;
  for (int bar = 0; bar < score.bars; ++bar) {
    const bool last = bar == score.bars - 1;
    bars.Add(bar, [&](int index, double first, std::vector<MusicNote>& notes) {
      // The low string: root and fifth in each half bar, sometimes the flat seventh below instead.
      for (int half = 0; half < 2; ++half) {
        const int below = random.Chance(0.3) ? -2 : -5;
        notes.push_back(
            {first + 4.0 * half, MusicVoice::kBassString, MusicPitch(root * 0.5f, 0), 0.85f, 1.4f, -0.2f});
        notes.push_back({first + 4.0 * half + 2.5, MusicVoice::kBassString, MusicPitch(root * 0.5f, below),
                         0.7f, 1.0f, -0.2f});
      }
      // The melody: figures of eighths and quarters; a long note is struck as a tremolo.
      double beat = 0.0;
      while (beat < 8.0) {
        const double length =
            std::min(8.0 - beat, random.Chance(0.55) ? 0.5 : (random.Chance(0.6) ? 1.0 : 2.0));
        if (last && beat >= 6.0) {
          degree = 7;
        } else {
          int step = random.Below(-2, 3);
          if (step == 0)
            step = random.Chance(0.5) ? 1 : -1;
          degree = std::clamp(degree + step, 0, 11);
        }
        const float hz = MusicPitch(root * 2.0f, ScaleSemitones(scale, degree));
        const float pan = 0.35f * random.Signed();
        if (length >= 2.0) {
          for (double t = 0.0; t < length - 0.1; t += 0.25) {
            notes.push_back({first + beat + t, MusicVoice::kString, hz,
                             0.35f + 0.25f * static_cast<float>(random.Unit()), 0.3f, pan});
          }
        } else {
          notes.push_back({first + beat, MusicVoice::kString, hz,
                           0.55f + 0.35f * static_cast<float>(random.Unit()), static_cast<float>(length),
                           pan});
        }
        beat += length;
      }
      // The drums: a sixteen-step cycle, its strokes varied; every fourth bar ends in a fill.
      const bool fill = index % 4 == 3;
      for (int step = 0; step < 16; ++step) {
        const double at = first + 0.5 * step;
        const bool strong = step % 4 == 0;
        if (step == 0 || step == 6 || step == 10 || (random.Chance(0.25) && !strong)) {
          notes.push_back({at, MusicVoice::kDrumLow, 90.0f + 4.0f * static_cast<float>(random.Below(0, 3)),
                           step == 0 ? 0.95f : 0.7f, 0.0f, -0.15f});
        }
        if (strong || random.Chance(0.45) || (fill && step >= 12)) {
          notes.push_back({at, MusicVoice::kDrumHigh, 329.63f, strong ? 0.7f : 0.45f, 0.0f, 0.25f});
        } else if (random.Chance(0.7)) {
          notes.push_back({at, MusicVoice::kDrumTap, 480.0f,
                           0.35f + 0.25f * static_cast<float>(random.Unit()), 0.0f, 0.35f});
        }
        if (fill && step >= 12)
          notes.push_back({at + 0.25, MusicVoice::kDrumTap, 520.0f, 0.5f, 0.0f, 0.35f});
      }
      if (last)
        notes.push_back({first + 8.0 - 0.01, MusicVoice::kDrumLow, 82.41f, 0.9f, 0.0f, 0.0f});
    });
  }
  return score;
}

MusicPcm Monsoon(int sampleRate) {
  return RenderMusicScore(MonsoonScore(), sampleRate);
}

}  // namespace audio
