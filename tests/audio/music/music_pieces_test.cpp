// The game's own music: each piece is long enough, never clips, repeats no bar, differs from the
// other pieces and comes out the same every time; the playlist makes a piece only when asked.

#include "audio/music_pieces.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "audio/music_compose.hpp"
#include "audio/music_playlist.hpp"

// Named: the tests of a folder are compiled in combined batches.
namespace music_pieces_test {

using audio::MusicPcm;
using audio::MusicScore;

/// Each piece made once for the whole program (a few hundred milliseconds each), which runs as one
/// process (tests/CMakeLists.txt), so every test of every piece shares it.
const MusicPcm& PieceSamples(size_t index) {
  static std::map<size_t, MusicPcm> made;
  auto found = made.find(index);
  if (found == made.end())
    found = made.emplace(index, audio::RenderMusicScore(audio::MusicPieces().at(index).score(),
                                                        audio::kMusicSampleRate))
                .first;
  return found->second;
}

void Fft(std::vector<std::complex<double>>& values) {
  const size_t n = values.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1)
      j ^= bit;
    j ^= bit;
    if (i < j)
      std::swap(values[i], values[j]);
  }
  for (size_t length = 2; length <= n; length <<= 1) {
    const std::complex<double> turn = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(length));
    for (size_t i = 0; i < n; i += length) {
      std::complex<double> w(1.0);
      for (size_t k = 0; k < length / 2; ++k) {
        // Products written out: std::complex's operator* checks for infinities and NaNs at every
        // product, which these finite values never need, at several times the cost.
        const std::complex<double> a = values[i + k];
        const std::complex<double> odd = values[i + k + length / 2];
        const std::complex<double> b(odd.real() * w.real() - odd.imag() * w.imag(),
                                     odd.real() * w.imag() + odd.imag() * w.real());
        values[i + k] = a + b;
        values[i + k + length / 2] = a - b;
        w = {w.real() * turn.real() - w.imag() * turn.imag(),
             w.real() * turn.imag() + w.imag() * turn.real()};
      }
    }
  }
}

/// What a stretch of samples sounds like, as a listener would compare it: short-time spectra
/// (8192-frame Hann windows, a quarter apart) in semitone bands from 127 Hz to 4.2 kHz, in dB: two
/// notes a step apart fall in different bands. The phases of a drone or of a string's noise do not
/// move it; other notes and other strokes do.
using Fingerprint = std::vector<std::vector<double>>;

Fingerprint FingerprintOf(const MusicPcm& pcm, int64_t firstFrame, int64_t frames) {
  constexpr size_t kWindow = 8192;
  constexpr size_t kHop = 2048;
  std::vector<double> edges;
  for (double f = 127.0; f < 4200.0; f *= std::exp2(1.0 / 12.0))
    edges.push_back(f);
  Fingerprint print;
  for (int64_t at = 0; at + static_cast<int64_t>(kWindow) <= frames; at += kHop) {
    std::vector<std::complex<double>> values(kWindow);
    for (size_t i = 0; i < kWindow; ++i) {
      const auto frame = static_cast<size_t>(firstFrame + at) + i;
      const double mono = 0.5 * (pcm.samples[2 * frame] + pcm.samples[2 * frame + 1]);
      const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kWindow);
      values[i] = mono * hann;
    }
    Fft(values);
    std::vector<double> bands(edges.size() - 1, 1e-12);
    for (size_t bin = 1; bin < kWindow / 2; ++bin) {
      const double hz = static_cast<double>(bin) * pcm.sampleRate / kWindow;
      const auto band = std::upper_bound(edges.begin(), edges.end(), hz) - edges.begin() - 1;
      if (band >= 0 && band < static_cast<ptrdiff_t>(bands.size()))
        bands[static_cast<size_t>(band)] += std::norm(values[bin]);
    }
    for (double& energy : bands)
      energy = 10.0 * std::log10(energy);
    print.push_back(std::move(bands));
  }
  return print;
}

/// The bars of a piece as their fingerprints, with what every bar shares taken out: each cell is
/// floored 60 dB under the loudest (so near-silence does not count) and the mean of that cell over
/// all the bars is subtracted. What is left is what makes a bar itself: its notes and its strokes.
std::vector<std::vector<double>> BarResiduals(const MusicPcm& pcm) {
  std::vector<Fingerprint> prints;
  for (int bar = 0; bar < pcm.bars; ++bar)
    prints.push_back(FingerprintOf(pcm, bar * pcm.barFrames, pcm.barFrames));
  double loudest = -1e9;
  for (const Fingerprint& print : prints) {
    for (const auto& window : print)
      loudest = std::max(loudest, *std::max_element(window.begin(), window.end()));
  }
  std::vector<std::vector<double>> flat;
  for (const Fingerprint& print : prints) {
    std::vector<double> cells;
    for (const auto& window : print) {
      for (double cell : window)
        cells.push_back(std::max(cell, loudest - 50.0));
    }
    flat.push_back(std::move(cells));
  }
  std::vector<double> mean(flat.front().size(), 0.0);
  for (const auto& cells : flat) {
    for (size_t i = 0; i < mean.size(); ++i)
      mean[i] += cells[i] / static_cast<double>(flat.size());
  }
  for (auto& cells : flat) {
    for (size_t i = 0; i < mean.size(); ++i)
      cells[i] -= mean[i];
  }
  return flat;
}

/// A piece's bar residuals, worked out once for the whole program (their spectra are most of what
/// these tests cost).
const std::vector<std::vector<double>>& PieceResiduals(size_t index) {
  static std::map<size_t, std::vector<std::vector<double>>> worked;
  auto found = worked.find(index);
  if (found == worked.end())
    found = worked.emplace(index, BarResiduals(PieceSamples(index))).first;
  return found->second;
}

/// How alike two bars are: the correlation of their residuals over the cells both have (1: the same
/// pattern, 0: unrelated).
double Likeness(const std::vector<double>& a, const std::vector<double>& b) {
  const size_t n = std::min(a.size(), b.size());
  double ab = 0.0;
  double aa = 0.0;
  double bb = 0.0;
  for (size_t i = 0; i < n; ++i) {
    ab += a[i] * b[i];
    aa += a[i] * a[i];
    bb += b[i] * b[i];
  }
  return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 1.0;
}

struct ClosestBars {
  int first = -1;
  int second = -1;
  double likeness = -1.0;
};

ClosestBars Closest(const std::vector<std::vector<double>>& bars) {
  ClosestBars closest;
  for (size_t i = 0; i < bars.size(); ++i) {
    for (size_t j = i + 1; j < bars.size(); ++j) {
      const double likeness = Likeness(bars[i], bars[j]);
      if (likeness > closest.likeness)
        closest = {static_cast<int>(i), static_cast<int>(j), likeness};
    }
  }
  return closest;
}

/// Two bars more alike than this sound alike. A bar played again note for note, with the drone, the
/// room and the previous bar's ringing strings different under it, comes out at 0.89 to 0.997
/// (RepeatedBarIsCaught); the closest bars of the game's pieces are at 0.12 to 0.76 (the highest:
/// two bars of "Harbour Lights" on the same chord and harp figure under different tunes), and bars
/// of different pieces under 0.21.
constexpr double kAlike = 0.85;

/// Two pieces whose long-term spectra differ by less than this (mean dB over the bands) are heard
/// as the same sound.
constexpr double kDifferentSpectra = 3.0;

class EveryPiece : public ::testing::TestWithParam<size_t> {};

std::string PieceName(const ::testing::TestParamInfo<size_t>& info) {
  std::string name = audio::MusicPieces().at(info.param).title;
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  return name;
}

TEST_P(EveryPiece, LastsOverAMinuteInBarsAndNeverClips) {
  const MusicPcm& pcm = PieceSamples(GetParam());
  ASSERT_EQ(pcm.sampleRate, audio::kMusicSampleRate);
  ASSERT_EQ(pcm.channels, 2);
  EXPECT_GE(static_cast<double>(pcm.barFrames * pcm.bars) / pcm.sampleRate, 60.0)
      << "the bars alone, tail aside";
  EXPECT_EQ(pcm.Frames(), pcm.barFrames * pcm.bars + pcm.tailFrames);
  float peak = 0.0f;
  for (float sample : pcm.samples) {
    ASSERT_TRUE(std::isfinite(sample));
    peak = std::max(peak, std::abs(sample));
  }
  EXPECT_LE(peak, 0.9f) << "peak " << 20.0 * std::log10(peak) << " dBFS: no headroom";
  // The pieces of a playlist are about equally loud: −20 dBFS RMS, within 2 dB.
  double sum = 0.0;
  for (float sample : pcm.samples)
    sum += static_cast<double>(sample) * sample;
  const double rmsDb = 10.0 * std::log10(sum / static_cast<double>(pcm.samples.size()));
  EXPECT_NEAR(rmsDb, -20.0, 2.0);
  // Every bar is heard: none is near silence (−40 dBFS).
  for (int bar = 0; bar < pcm.bars; ++bar) {
    double energy = 0.0;
    const auto first = static_cast<size_t>(2 * bar * pcm.barFrames);
    for (size_t i = first; i < first + static_cast<size_t>(2 * pcm.barFrames); ++i)
      energy += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
    const double rms = std::sqrt(energy / static_cast<double>(2 * pcm.barFrames));
    EXPECT_GT(20.0 * std::log10(rms), -40.0) << "bar " << bar;
  }
  // It ends in silence, so the next piece does not start on a cut.
  EXPECT_LT(std::abs(pcm.samples[pcm.samples.size() - 1]), 1e-3f);
}

TEST_P(EveryPiece, NoTwoBarsAlike) {
  const ClosestBars closest = Closest(PieceResiduals(GetParam()));
  EXPECT_LT(closest.likeness, kAlike)
      << "bars " << closest.first << " and " << closest.second << " sound alike";
  // And in the score: no two bars hold the same notes.
  const MusicScore score = audio::MusicPieces().at(GetParam()).score();
  std::vector<std::vector<audio::MusicNote>> bars(static_cast<size_t>(score.bars));
  for (const audio::MusicNote& note : score.notes) {
    const auto bar = static_cast<size_t>(std::floor(note.beat / score.beatsPerBar + 1e-9));
    ASSERT_LT(bar, bars.size()) << "a note after the last bar, at beat " << note.beat;
    bars[bar].push_back(note);
  }
  std::set<audio::BarSignature> heard;
  for (size_t bar = 0; bar < bars.size(); ++bar)
    EXPECT_TRUE(
        heard.insert(audio::SignatureOf(bars[bar], static_cast<double>(bar) * score.beatsPerBar)).second)
        << "bar " << bar << " repeats an earlier one";
}

TEST_P(EveryPiece, ComesOutTheSameEveryTime) {
  const MusicPcm& once = PieceSamples(GetParam());
  const MusicPcm again =
      audio::RenderMusicScore(audio::MusicPieces().at(GetParam()).score(), audio::kMusicSampleRate);
  ASSERT_EQ(once.samples.size(), again.samples.size());
  EXPECT_EQ(std::memcmp(once.samples.data(), again.samples.data(), once.samples.size() * sizeof(float)), 0);
}

// The bar comparison hears a repeat: bar 3 of a piece played again as bar 7, over a different
// stretch of drone and after a different bar 6, is found as the closest pair, and alike.
TEST_P(EveryPiece, RepeatedBarIsCaught) {
  MusicScore score = audio::MusicPieces().at(GetParam()).score();
  const double beats = score.beatsPerBar;
  std::vector<audio::MusicNote> notes;
  for (const audio::MusicNote& note : score.notes) {
    const int bar = static_cast<int>(std::floor(note.beat / beats + 1e-9));
    if (bar != 7)
      notes.push_back(note);
    if (bar == 3) {
      audio::MusicNote copy = note;
      copy.beat += 4 * beats;
      notes.push_back(copy);
    }
  }
  score.notes = notes;
  const ClosestBars closest = Closest(BarResiduals(audio::RenderMusicScore(score, audio::kMusicSampleRate)));
  EXPECT_EQ(closest.first, 3);
  EXPECT_EQ(closest.second, 7);
  EXPECT_GT(closest.likeness, kAlike);
}

INSTANTIATE_TEST_SUITE_P(Music, EveryPiece, ::testing::Range<size_t>(0, audio::MusicPieces().size()),
                         PieceName);

/// A piece's long-term spectrum: the mean of its windows' band levels over its bars (dB).
std::vector<double> LongTermSpectrum(const MusicPcm& pcm) {
  const Fingerprint print = FingerprintOf(pcm, 0, pcm.barFrames * pcm.bars);
  std::vector<double> mean(print.front().size(), 0.0);
  for (const auto& window : print) {
    for (size_t k = 0; k < mean.size(); ++k)
      mean[k] += window[k] / static_cast<double>(print.size());
  }
  return mean;
}

// The pieces differ: in their long-term spectra (key, instruments, balance), and no bar of one is
// like a bar of another.
TEST(MusicBars, ThePiecesDifferFromEachOther) {
  const size_t count = audio::MusicPieces().size();
  ASSERT_GE(count, 3u);
  std::set<std::string> titles;
  std::vector<std::vector<double>> spectra;
  for (size_t a = 0; a < count; ++a) {
    EXPECT_TRUE(titles.insert(PieceSamples(a).title).second) << PieceSamples(a).title;
    spectra.push_back(LongTermSpectrum(PieceSamples(a)));
  }
  for (size_t a = 0; a < count; ++a) {
    for (size_t b = a + 1; b < count; ++b) {
      double nearest = -1.0;
      for (const auto& x : PieceResiduals(a)) {
        for (const auto& y : PieceResiduals(b))
          nearest = std::max(nearest, Likeness(x, y));
      }
      EXPECT_LT(nearest, kAlike) << PieceSamples(a).title << " and " << PieceSamples(b).title;
      double difference = 0.0;
      for (size_t k = 0; k < spectra[a].size(); ++k)
        difference += std::abs(spectra[a][k] - spectra[b][k]) / static_cast<double>(spectra[a].size());
      EXPECT_GT(difference, kDifferentSpectra) << PieceSamples(a).title << " and " << PieceSamples(b).title;
    }
  }
}

// A plucked string sounds at its note: the strongest partial of a lone note's spectrum, found to a
// fraction of a bin, is within 8 cents of the note (a mistuned loop delay is off by tens of cents
// at the top of the range).
TEST(MusicRender, StringsSoundAtTheirPitch) {
  struct Case {
    audio::MusicVoice voice;
    float hz;
  };
  const std::vector<Case> cases = {
      {audio::MusicVoice::kString, 293.66f},     {audio::MusicVoice::kString, 880.0f},
      {audio::MusicVoice::kString, 1568.0f},     {audio::MusicVoice::kHarp, 196.0f},
      {audio::MusicVoice::kHarp, 987.77f},       {audio::MusicVoice::kBassString, 98.0f},
      {audio::MusicVoice::kDroneString, 146.83f}};
  for (const Case& c : cases) {
    MusicScore score;
    score.title = "one note";
    score.beatsPerMinute = 60.0;
    score.beatsPerBar = 4;
    score.bars = 1;
    score.reverb = 0.0f;
    score.notes.push_back({0.0, c.voice, c.hz, 0.8f, 3.0f, 0.0f});
    const MusicPcm pcm = audio::RenderMusicScore(score, audio::kMusicSampleRate);
    constexpr size_t kWindow = 65536;
    ASSERT_GE(pcm.Frames(), static_cast<int64_t>(kWindow) + 2205);
    std::vector<std::complex<double>> values(kWindow);
    for (size_t i = 0; i < kWindow; ++i) {
      const size_t frame = 2205 + i;  // from 50 ms on, past the pluck's noise
      const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kWindow);
      values[i] = 0.5 * (pcm.samples[2 * frame] + pcm.samples[2 * frame + 1]) * hann;
    }
    Fft(values);
    // The strongest bin near the note (half an octave either side), refined by a parabola through
    // the log magnitudes of it and its neighbours.
    const double binHz = static_cast<double>(audio::kMusicSampleRate) / kWindow;
    const auto low = static_cast<size_t>(c.hz / std::sqrt(2.0) / binHz);
    const auto high = static_cast<size_t>(c.hz * std::sqrt(2.0) / binHz);
    size_t best = low;
    for (size_t bin = low; bin <= high; ++bin) {
      if (std::abs(values[bin]) > std::abs(values[best]))
        best = bin;
    }
    const double a = std::log(std::abs(values[best - 1]));
    const double b = std::log(std::abs(values[best]));
    const double d = std::log(std::abs(values[best + 1]));
    const double found = (static_cast<double>(best) + 0.5 * (a - d) / (a - 2.0 * b + d)) * binHz;
    const double cents = 1200.0 * std::log2(found / c.hz);
    EXPECT_NEAR(cents, 0.0, 8.0) << "voice " << static_cast<int>(c.voice) << " at " << c.hz
                                 << " Hz sounds at " << found << " Hz";
  }
}

TEST(MusicRender, ImpossibleScoreGivesNoSamples) {
  MusicScore score = audio::HarbourScore();
  EXPECT_TRUE(audio::RenderMusicScore(score, 0).samples.empty());
  score.bars = 0;
  EXPECT_TRUE(audio::RenderMusicScore(score, audio::kMusicSampleRate).samples.empty());
  score = audio::HarbourScore();
  score.beatsPerMinute = std::nan("");
  EXPECT_TRUE(audio::RenderMusicScore(score, audio::kMusicSampleRate).samples.empty());
}

// The playlist makes a composed piece only when it is asked for, once, and the piece it plays is
// the piece, sample for sample.
TEST(MusicPlaylist, MakesAPieceOnlyWhenAskedAndOnce) {
  platform::audio::ClipLibrary clips;
  audio::MusicPlaylist playlist(clips, audio::ComposedTracks(), 1);
  ASSERT_EQ(playlist.Count(), audio::MusicPieces().size());
  for (size_t i = 0; i < playlist.Count(); ++i) {
    EXPECT_EQ(playlist.Title(i), audio::MusicPieces()[i].title);
    EXPECT_EQ(playlist.Poll(i), audio::MusicPlaylist::State::kNotMade) << "nothing is made at start-up";
  }
  playlist.Prepare(1);
  playlist.Prepare(1);  // once
  while (playlist.Poll(1) == audio::MusicPlaylist::State::kMaking)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(playlist.Poll(1), audio::MusicPlaylist::State::kReady);
  EXPECT_EQ(playlist.Poll(0), audio::MusicPlaylist::State::kNotMade);
  const std::shared_ptr<const platform::audio::AudioClip> clip = clips.Find(playlist.ClipName(1));
  ASSERT_NE(clip, nullptr);
  const MusicPcm& direct = PieceSamples(1);
  EXPECT_EQ(clip->sampleRate, direct.sampleRate);
  EXPECT_EQ(clip->channels, direct.channels);
  ASSERT_EQ(clip->samples.size(), direct.samples.size());
  EXPECT_EQ(std::memcmp(clip->samples.data(), direct.samples.data(), direct.samples.size() * sizeof(float)),
            0);
  // Let go, it leaves the library; asked for again, it is made again.
  playlist.KeepOnly({});
  EXPECT_FALSE(clips.Has(playlist.ClipName(1)));
  EXPECT_EQ(playlist.Poll(1), audio::MusicPlaylist::State::kNotMade);
  playlist.Prepare(2);  // still being made when the playlist goes: its destructor waits
}

}  // namespace music_pieces_test
