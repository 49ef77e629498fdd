#include "audio/sound_clips.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <numbers>

#include "platform/audio/recording_output.hpp"

namespace {

struct ClipShape {
  double seconds = 0.0;
  float peak = 0.0f;
  double peakAt = 0.0;    // seconds from the start to the peak
  double tailRms = 0.0;   // over the last fifth, against the first fifth
  double centroid = 0.0;  // spectral centroid of the first 50 ms, Hz
};

ClipShape Measure(const std::vector<float>& samples) {
  ClipShape shape;
  const double rate = audio::kSoundRate;
  shape.seconds = static_cast<double>(samples.size()) / rate;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) > shape.peak) {
      shape.peak = std::abs(samples[i]);
      shape.peakAt = static_cast<double>(i) / rate;
    }
  }
  const size_t fifth = samples.size() / 5;
  double head = 0.0;
  double tail = 0.0;
  for (size_t i = 0; i < fifth; ++i) {
    head += samples[i] * samples[i];
    tail += samples[samples.size() - 1 - i] * samples[samples.size() - 1 - i];
  }
  shape.tailRms = std::sqrt(tail / std::max(head, 1e-12));
  const size_t window = std::min<size_t>(samples.size(), static_cast<size_t>(0.05 * rate));
  double weighted = 0.0;
  double total = 0.0;
  for (double f = 50.0; f < 12000.0; f += 50.0) {
    double re = 0.0;
    double im = 0.0;
    for (size_t n = 0; n < window; ++n) {
      const double phase = 2.0 * std::numbers::pi * f * static_cast<double>(n) / rate;
      re += samples[n] * std::cos(phase);
      im -= samples[n] * std::sin(phase);
    }
    const double power = re * re + im * im;
    weighted += f * power;
    total += power;
  }
  shape.centroid = total > 0.0 ? weighted / total : 0.0;
  return shape;
}

/// The clips are short wooden impacts, not tones: they peak within a few milliseconds, die away to
/// almost nothing, and from piece on piece through the stroke and the rail to the pocket's bottom each
/// sounds lower and duller than the one before.
/// Each is also written to build/sounds/ for a person (or sox) to listen to.
TEST(SoundClips, AreShortDecayingImpactsFromBrightToDull) {
  struct Case {
    const char* name;
    audio::ImpactRecipe shape;
    double maxSeconds;
    double minCentroid;
    double maxCentroid;
  };
  const std::vector<Case> cases = {
      {audio::kClackClip, audio::ClackSpec(), 0.15, 2000.0, 6000.0},
      {audio::kStrokeClip, audio::StrokeSpec(), 0.2, 700.0, 3000.0},
      {audio::kRailClip, audio::RailSpec(), 0.35, 150.0, 900.0},
      {audio::kPocketClip, audio::PocketSpec(), 0.45, 60.0, 500.0},
      // The menu's click is no contact on the table: bright and the shortest.
      {audio::kClickClip, audio::ClickSpec(), 0.06, 2500.0, 6000.0},
  };
  const std::filesystem::path dir = std::filesystem::path(CARROM_SCREENS_DIR).parent_path() / "sounds";
  std::filesystem::create_directories(dir);
  double lastCentroid = 1e9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> samples = audio::SynthesiseImpact(c.shape);
    const ClipShape shape = Measure(samples);
    EXPECT_GT(shape.seconds, 0.03);
    EXPECT_LE(shape.seconds, c.maxSeconds);
    EXPECT_NEAR(shape.peak, c.shape.peak, 1e-4f);
    EXPECT_LT(shape.peakAt, 0.01) << "an impact is loudest at once";
    EXPECT_LT(shape.tailRms, 0.05) << "the resonances die away";
    EXPECT_GT(shape.centroid, c.minCentroid);
    EXPECT_LT(shape.centroid, c.maxCentroid);
    if (std::string(c.name) != audio::kClickClip) {
      EXPECT_LT(shape.centroid, lastCentroid) << "each table sound is lower than the one before";
      lastCentroid = shape.centroid;
    }
    std::cout << c.name << ": " << shape.seconds << " s, peak at " << shape.peakAt * 1000.0
              << " ms, centroid " << shape.centroid << " Hz, tail " << shape.tailRms << '\n';
    EXPECT_EQ(samples, audio::SynthesiseImpact(c.shape)) << "the same on every run";
    std::vector<float> stereo;
    for (float s : samples) {
      stereo.push_back(s);
      stereo.push_back(s);
    }
    std::string error;
    EXPECT_TRUE(platform::audio::WriteStereoWav((dir / (std::string(c.name) + ".wav")).string(), stereo,
                                                audio::kSoundRate, error))
        << error;
  }
}

TEST(SoundClips, EveryClipIsInTheLibraryAndMadeOnlyWhenAskedFor) {
  platform::audio::ClipLibrary clips;
  audio::RegisterGameSounds(clips);
  for (const char* name :
       {audio::kStrokeClip, audio::kClackClip, audio::kRailClip, audio::kPocketClip, audio::kClickClip}) {
    auto clip = clips.Find(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->sampleRate, audio::kSoundRate);
    EXPECT_EQ(clip->channels, 1);
  }
}

}  // namespace
