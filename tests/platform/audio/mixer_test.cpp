#include "platform/audio/mixer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/audio_source.hpp"
#include "platform/audio/recording_output.hpp"
#include "platform/core/platform_core.hpp"

namespace {

using platform::Object;
using platform::audio::AudioSource;
using platform::audio::ClipFromPcm;
using platform::audio::Mixer;
using platform::audio::RecordingOutput;
using Kind = RecordingOutput::Kind;

constexpr int kRate = 1000;

/// An engine with a mixer (a "ClickSound" group), a recording, and clips of a constant level:
/// "tenth" lasts 0.1 s, "second" 1 s.
class MixerTest : public ::testing::Test {
 protected:
  MixerTest() {
    clips.Add(ClipFromPcm("tenth", std::vector<float>(kRate / 10, 0.5f), kRate, 1));
    clips.Add(ClipFromPcm("second", std::vector<float>(kRate, 0.5f), kRate, 1));
    mixer.AddGroup("ClickSound");
    mixer.AddOutput(recording);
    engine.AddSubsystem(mixer);
    engine.ProvideService(&mixer);
  }

  AudioSource& Source(const std::string& name, const std::string& clip, float volume = 1.0f) {
    Object& object = engine.CurrentScene().CreateObject(name);
    auto& source = object.AddComponent<AudioSource>();
    source.clip = clip;
    source.volume = volume;
    source.mixerGroup = "ClickSound";
    return source;
  }

  RecordingOutput recording;
  platform::audio::ClipLibrary clips;
  Mixer mixer{clips};
  platform::Engine engine;  // last: its scene goes first, while the mixer still hears the sources
};

TEST(DecibelsToGain, SilenceAtMinus80AndBelowUnityAtZero) {
  struct Case {
    float decibels;
    float gain;
  };
  for (const Case& c : {Case{0.0f, 1.0f}, Case{-20.0f, 0.1f}, Case{-6.0206f, 0.5f}, Case{-79.9f, 1.0116e-4f},
                        Case{-80.0f, 0.0f}, Case{-200.0f, 0.0f}}) {
    EXPECT_NEAR(platform::audio::DecibelsToGain(c.decibels), c.gain, 1e-5f) << c.decibels << " dB";
  }
}

TEST_F(MixerTest, PlayRecordsTimeSourceClipVolumeAndTheGroupsLevel) {
  engine.RunFrame(0.25f);
  ASSERT_TRUE(mixer.SetFloat("ClickSound", -20.0f));
  Source("Puck", "tenth", 0.5f).Play();
  const auto starts = recording.Starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_DOUBLE_EQ(starts[0].time, 0.25);
  EXPECT_EQ(starts[0].voice.source, "Puck");
  EXPECT_EQ(starts[0].voice.clip->name, "tenth");
  EXPECT_FLOAT_EQ(starts[0].voice.volume, 0.5f);
  EXPECT_NEAR(starts[0].voice.gain, 0.05f, 1e-6f);
}

TEST_F(MixerTest, AClipEndsByItsLengthAndARestartBeginsItAgain) {
  AudioSource& source = Source("Puck", "tenth");
  source.Play();
  engine.RunFrame(0.05f);
  EXPECT_TRUE(source.IsPlaying());
  source.Play();  // playing already: from the beginning again
  engine.RunFrame(0.08f);
  EXPECT_TRUE(source.IsPlaying()) << "the restart plays its whole clip";
  engine.RunFrame(0.05f);
  EXPECT_FALSE(source.IsPlaying());
  std::vector<Kind> kinds;
  for (const auto& event : recording.Events())
    kinds.push_back(event.kind);
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::kStart, Kind::kStop, Kind::kStart, Kind::kStop}));
  EXPECT_EQ(mixer.VoicesSounding(), 0u);
}

TEST_F(MixerTest, ALoopPlaysUntilStoppedAndDisablingTheSourceStopsIt) {
  AudioSource& source = Source("Music", "tenth");
  source.loop = true;
  source.Play();
  for (int i = 0; i < 10; ++i)
    engine.RunFrame(0.1f);
  EXPECT_TRUE(source.IsPlaying());
  source.SetEnabled(false);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(recording.Events().back().kind, Kind::kStop);
  EXPECT_EQ(mixer.VoicesSounding(), 0u);
}

TEST_F(MixerTest, VolumeAndGroupChangesReachAVoiceThatIsPlaying) {
  AudioSource& source = Source("Music", "second", 1.0f);
  source.Play();
  source.volume = 0.5f;
  engine.RunFrame(0.1f);
  ASSERT_TRUE(mixer.SetFloat("ClickSound", -80.0f));
  engine.RunFrame(0.1f);
  std::vector<float> gains;
  for (const auto& event : recording.Events()) {
    if (event.kind == Kind::kChange)
      gains.push_back(event.voice.gain);
  }
  EXPECT_EQ(gains, (std::vector<float>{0.5f, 0.0f}));
}

TEST_F(MixerTest, BadParametersAreRefusedAndChangeNothing) {
  EXPECT_FALSE(mixer.SetFloat("Nothing", -10.0f));
  EXPECT_FALSE(mixer.SetFloat("ClickSound", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(mixer.GetFloat("ClickSound"), 0.0f);
  EXPECT_FALSE(mixer.GetFloat("Nothing").has_value());
  EXPECT_TRUE(mixer.SetFloat("ClickSound", -500.0f));
  EXPECT_EQ(mixer.GetFloat("ClickSound"), platform::audio::kSilentDecibels);
}

TEST_F(MixerTest, AnUnknownClipPlaysNothingAndTheSourceIsNotLeftPlaying) {
  AudioSource& source = Source("Puck", "no such clip");
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(recording.Events().empty());
}

TEST_F(MixerTest, OverTheVoiceLimitTheQuietestVoiceGivesWay) {
  mixer.maxVoices = 3;
  mixer.frameGainBudget = 10.0f;  // the voice limit alone
  AudioSource& loud = Source("Loud", "second", 1.0f);
  AudioSource& quiet = Source("Quiet", "second", 0.1f);
  AudioSource& middle = Source("Middle", "second", 0.5f);
  AudioSource& late = Source("Late", "second", 0.3f);
  for (AudioSource* source : {&loud, &quiet, &middle, &late})
    source->Play();
  EXPECT_EQ(mixer.VoicesSounding(), 3u);
  EXPECT_FALSE(quiet.IsPlaying());
  EXPECT_TRUE(loud.IsPlaying() && middle.IsPlaying() && late.IsPlaying());
}

TEST_F(MixerTest, TheVoicesOfOneFrameShareAGainOfOneAndTheNextFrameStartsAfresh) {
  AudioSource& a = Source("A", "second", 0.6f);
  AudioSource& b = Source("B", "second", 0.6f);
  AudioSource& c = Source("C", "second", 0.6f);
  a.Play();
  b.Play();
  c.Play();
  a.Play();  // replaced in its own frame: its share comes back first
  engine.RunFrame(0.02f);
  Source("D", "second", 0.6f).Play();
  std::vector<float> gains;
  for (const auto& start : recording.Starts())
    gains.push_back(start.voice.gain);
  ASSERT_EQ(gains.size(), 5u);
  EXPECT_NEAR(gains[0], 0.6f, 1e-6f);
  EXPECT_NEAR(gains[1], 0.4f, 1e-6f);
  EXPECT_NEAR(gains[2], 0.0f, 1e-6f);
  EXPECT_NEAR(gains[3], 0.6f, 1e-6f) << "A gave back its 0.6 when it was replaced";
  EXPECT_NEAR(gains[4], 0.6f, 1e-6f) << "a new frame has its whole budget";
  engine.RunFrame(0.02f);
  for (const auto& event : recording.Events())
    EXPECT_NE(event.kind, Kind::kChange) << "a voice keeps the share it was given";
}

TEST_F(MixerTest, ASpatialSoundIsPannedByItsPlaceAcrossTheListenersView) {
  Object& ears = engine.CurrentScene().CreateObject("Camera");
  ears.GetTransform().SetPosition({0.0f, 10.0f, -10.0f});
  ears.GetTransform().SetEulerAngles({45.0f, 0.0f, 0.0f});  // looks along +z, its right is +x
  ears.AddComponent<platform::audio::AudioListener>().panWidth = 4.0f;
  AudioSource& source = Source("Rail", "tenth");
  source.spatial = true;
  struct Case {
    glm::vec3 point;
    float pan;
  };
  for (const Case& c :
       {Case{{2.0f, 0.0f, 0.0f}, 0.5f}, Case{{-8.0f, 0.0f, 3.0f}, -1.0f}, Case{{0.0f, 0.0f, 5.0f}, 0.0f}}) {
    source.PlayAt(c.point);
    EXPECT_NEAR(recording.Starts().back().voice.pan, c.pan, 1e-5f) << c.point.x;
  }
  AudioSource& music = Source("Music", "tenth");
  music.GetTransform().SetPosition({-8.0f, 0.0f, 0.0f});
  music.Play();
  EXPECT_EQ(recording.Starts().back().voice.pan, 0.0f) << "a source that is not spatial is not panned";
}

TEST_F(MixerTest, TheMixHasEachVoiceAtItsTimeGainAndSide) {
  AudioSource& left = Source("Left", "tenth", 0.5f);
  left.spatial = true;
  Object& ears = engine.CurrentScene().CreateObject("Camera");
  ears.AddComponent<platform::audio::AudioListener>().panWidth = 1.0f;
  left.PlayAt({-1.0f, 0.0f, 1.0f});  // hard left, at 0 s
  engine.RunFrame(0.2f);
  Source("Centre", "tenth", 1.0f).Play();  // at 0.2 s
  const std::vector<float> mix = recording.MixStereo(kRate);
  ASSERT_EQ(mix.size(), 2u * 300u);
  const auto at = [&mix](int frame, int channel) { return mix[static_cast<size_t>(frame * 2 + channel)]; };
  EXPECT_NEAR(at(50, 0), 0.5f * 0.5f, 1e-4f);  // hard left: the whole gain on the left
  EXPECT_NEAR(at(50, 1), 0.0f, 1e-4f);
  EXPECT_EQ(at(150, 0), 0.0f);                             // the first clip is over, the second not begun
  EXPECT_NEAR(at(250, 0), 0.5f * std::sqrt(0.5f), 1e-4f);  // equal power: -3 dB each in the middle
  EXPECT_NEAR(at(250, 1), 0.5f * std::sqrt(0.5f), 1e-4f);
}

}  // namespace
