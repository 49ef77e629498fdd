#pragma once

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "audio/music_score.hpp"

namespace audio {

/// A scale as semitones above its root within one octave, e.g. {0, 2, 4, 7, 9}.
using MusicScale = std::vector<int>;

/// Semitones above the root of scale degree `degree` (0 the root; negative below it; a whole scale
/// up is an octave up).
[[nodiscard]] inline int ScaleSemitones(const MusicScale& scale, int degree) {
  const int size = static_cast<int>(scale.size());
  const int octave = degree >= 0 ? degree / size : -((-degree + size - 1) / size);
  return 12 * octave + scale[static_cast<size_t>(degree - octave * size)];
}

/// What a bar of a score consists of, in a form that compares: each event's time within the bar
/// (in 1/48 beats), voice, pitch (in cents) and velocity (in hundredths).
using BarSignature = std::vector<std::tuple<int, int, int, int>>;

[[nodiscard]] inline BarSignature SignatureOf(const std::vector<MusicNote>& bar, double barStartBeat) {
  BarSignature signature;
  for (const MusicNote& note : bar) {
    signature.emplace_back(static_cast<int>(std::lround((note.beat - barStartBeat) * 48.0)),
                           static_cast<int>(note.voice),
                           static_cast<int>(std::lround(1200.0 * std::log2(note.hz))),
                           static_cast<int>(std::lround(note.velocity * 100.0f)));
  }
  std::sort(signature.begin(), signature.end());
  return signature;
}

/// Composes a score bar by bar and keeps every bar different from all before it: a bar whose events
/// are those of an earlier bar is drawn again (the composer's random draws move on), up to a limit;
/// a composer that cannot vary its bars fails its test instead of repeating itself unnoticed.
class BarByBar {
 public:
  explicit BarByBar(MusicScore& score) : score_(score) {}

  /// Calls `compose(bar, firstBeat, notes)` until it writes a bar not heard before (at most 16
  /// times; the last draw stays), then appends the bar's notes to the score.
  template <class Compose>
  void Add(int bar, Compose&& compose) {
    const double firstBeat = static_cast<double>(bar) * score_.beatsPerBar;
    std::vector<MusicNote> notes;
    for (int attempt = 0; attempt < 16; ++attempt) {
      notes.clear();
      compose(bar, firstBeat, notes);
      if (heard_.insert(SignatureOf(notes, firstBeat)).second)
        break;
    }
    score_.notes.insert(score_.notes.end(), notes.begin(), notes.end());
  }

 private:
  MusicScore& score_;
  std::set<BarSignature> heard_;
};

}  // namespace audio
