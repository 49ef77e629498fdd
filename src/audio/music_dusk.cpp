// "Dusk": a slow evening piece in a raised-fourth mode over D. Open drone strings pluck the fifth
// and the root in every bar over a sustained drone; a bright melody string starts with a few long
// notes and grows busier; the hand drums come in with the third bar in an eight-beat cycle whose
// strokes change from bar to bar, and fall silent in the last bar, where the melody comes home.

#include <algorithm>

#include "audio/music_compose.hpp"
#include "audio/music_pieces.hpp"

namespace audio {

MusicScore DuskScore() {
  MusicScore score;
  score.title = "Dusk";
  score.beatsPerMinute = 80.0;
  score.beatsPerBar = 8;
  score.bars = 11;         // 66 s, and the tail
  score.droneHz = 73.42f;  // D2
  score.droneLevel = 0.32f;
  score.reverb = 0.3f;
  score.seed = 0xD05C;
  const float root = 146.83f;  // D3
  const MusicScale scale = {0, 2, 4, 6, 7, 9, 11};
  MusicRandom random(score.seed);
  BarByBar bars(score);
  int degree = 7;  // the melody starts on the upper root
  for (int bar = 0; bar < score.bars; ++bar) {
    const bool last = bar == score.bars - 1;
    bars.Add(bar, [&](int index, double first, std::vector<MusicNote>& notes) {
      // The drone strings: fifth below, root, root, low root, with the player's uneven touch.
      const int droneSteps[] = {-5, 0, 0, -12};
      for (int i = 0; i < 4; ++i) {
        notes.push_back({first + 2.0 * i + 0.03 * random.Unit(), MusicVoice::kDroneString,
                         MusicPitch(root, droneSteps[i]), 0.55f + 0.2f * static_cast<float>(random.Unit()),
                         2.3f, -0.5f + 0.3f * static_cast<float>(i % 2)});
      }
      // The melody: durations drawn from a set that narrows as the piece gets going.
      const double density = std::min(1.0, 0.2 + 0.12 * index);
      double beat = index == 0 ? 1.0 : 0.0;
      while (beat < 8.0 - 0.25) {
        double length = 0.0;
        const double draw = random.Unit();
        if (draw < 0.5 * (1.0 - density))
          length = 2.0;
        else if (draw < 0.75 - 0.35 * density)
          length = 1.5;
        else if (draw < 0.95 - 0.3 * density)
          length = 1.0;
        else
          length = 0.5;
        length = std::min(length, 8.0 - beat);
        if (last && beat >= 4.0) {
          degree = 7;  // the upper root, held to the end
          length = 8.0 - beat;
        } else {
          int step = random.Below(-2, 3);
          if (random.Chance(0.12))
            step = random.Chance(0.5) ? 4 : -3;
          degree = std::clamp(degree + step, 2, 13);
        }
        const float velocity = 0.6f + 0.3f * static_cast<float>(random.Unit());
        notes.push_back({first + beat, MusicVoice::kString,
                         MusicPitch(root * 2.0f, ScaleSemitones(scale, degree)), velocity,
                         static_cast<float>(length) + 0.4f, 0.15f});
        // Now and then a grace note from the degree above, a sixth of a beat before.
        if (length >= 1.0 && random.Chance(0.25) && beat >= 0.25) {
          notes.push_back({first + beat - 1.0 / 6.0, MusicVoice::kString,
                           MusicPitch(root * 2.0f, ScaleSemitones(scale, degree + 1)), velocity * 0.55f,
                           0.16f, 0.15f});
        }
        beat += length;
      }
      // The hand drums from the third bar, silent in the last.
      if (index >= 2 && !last) {
        const float lowHz = 98.0f;
        const float highHz = MusicPitch(root * 2.0f, 0);
        const double lowBeats[] = {0.0, 3.0, 5.0};
        for (double b : lowBeats) {
          if (b == 0.0 || random.Chance(0.8))
            notes.push_back({first + b, MusicVoice::kDrumLow, lowHz, b == 0.0 ? 0.9f : 0.65f, 0.0f, -0.1f});
        }
        for (int b = 0; b < 8; ++b) {
          if (b == 3 && random.Chance(0.5))
            continue;  // the empty beat of the cycle, now and then
          notes.push_back({first + b, MusicVoice::kDrumHigh, highHz,
                           (b == 0 || b == 4 ? 0.7f : 0.45f) + 0.15f * static_cast<float>(random.Unit()),
                           0.0f, 0.2f});
          if (random.Chance(0.35 + 0.03 * index))
            notes.push_back({first + b + 0.5, MusicVoice::kDrumTap, highHz * 1.5f,
                             0.35f + 0.2f * static_cast<float>(random.Unit()), 0.0f, 0.3f});
        }
      }
    });
  }
  return score;
}

MusicPcm Dusk(int sampleRate) {
  return RenderMusicScore(DuskScore(), sampleRate);
}

}  // namespace audio
