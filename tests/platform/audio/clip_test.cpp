#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/clip_files.hpp"
#include "platform/audio/recording_output.hpp"

namespace {

using platform::audio::ClipFromPcm;
namespace fs = std::filesystem;

TEST(ClipFromPcm, RefusesAShapeThatIsNoClip) {
  struct Case {
    const char* name;
    size_t samples;
    int rate;
    int channels;
    const char* reason;
  };
  for (const Case& c : {Case{"NoRate", 4, 0, 1, "not positive"}, Case{"FiveChannels", 10, 8000, 5, "1 or 2"},
                        Case{"HalfAFrame", 3, 8000, 2, "whole number"}}) {
    std::string error;
    EXPECT_EQ(ClipFromPcm(c.name, std::vector<float>(c.samples), c.rate, c.channels, &error), nullptr)
        << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
  const int16_t pcm[] = {16384, -32768, 0, 32767};
  auto stereo = platform::audio::ClipFromPcm16("stereo", pcm, 22050, 2);
  ASSERT_NE(stereo, nullptr);
  EXPECT_EQ(stereo->Frames(), 2u);
  EXPECT_FLOAT_EQ(stereo->At(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(stereo->At(0, 1), -1.0f);
  EXPECT_NEAR(stereo->Seconds(), 2.0 / 22050.0, 1e-12);
}

TEST(ClipLibrary, AGeneratedClipIsMadeOnceWhenFirstAskedFor) {
  platform::audio::ClipLibrary clips;
  int made = 0;
  clips.AddGenerated("tone", [&made] {
    ++made;
    return ClipFromPcm("tone", {0.1f, 0.2f}, 8000, 1);
  });
  clips.AddGenerated("broken", [] { return std::shared_ptr<const platform::audio::AudioClip>(); });
  EXPECT_TRUE(clips.Has("tone"));
  EXPECT_EQ(made, 0);
  EXPECT_EQ(clips.Find("tone"), clips.Find("tone"));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(clips.Find("broken"), nullptr);
  EXPECT_EQ(clips.Find("missing"), nullptr);
}

class ClipFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("carrom_clips_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(ClipFiles, AWavWrittenFromAMixReadsBackTheSameSamples) {
  std::vector<float> stereo;
  for (int i = 0; i < 200; ++i) {
    stereo.push_back(static_cast<float>(i) / 200.0f);
    stereo.push_back(-static_cast<float>(i) / 400.0f);
  }
  const std::string path = (dir / "mix.wav").string();
  std::string error;
  ASSERT_TRUE(platform::audio::WriteStereoWav(path, stereo, 8000, error)) << error;
  auto clip = platform::audio::LoadClipFile(path, "mix", error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->sampleRate, 8000);
  EXPECT_EQ(clip->channels, 2);
  ASSERT_EQ(clip->samples.size(), stereo.size());
  for (size_t i = 0; i < stereo.size(); ++i)
    ASSERT_NEAR(clip->samples[i], stereo[i], 1.0f / 16000.0f) << i;
}

TEST_F(ClipFiles, AFileThatCannotBeReadSaysWhyAndGivesNoClip) {
  std::ofstream(dir / "noise.ogg") << "this is no vorbis stream";
  std::ofstream(dir / "noise.wav") << "RIFF....WAVEjunk";
  std::ofstream(dir / "song.mp3") << "ID3";
  struct Case {
    const char* file;
    const char* reason;
  };
  for (const Case& c :
       {Case{"noise.ogg", "not an Ogg Vorbis file"}, Case{"noise.wav", "not a WAV file"},
        Case{"song.mp3", "neither .ogg nor .wav"}, Case{"missing.ogg", "not an Ogg Vorbis"}}) {
    std::string error;
    EXPECT_EQ(platform::audio::LoadClipFile((dir / c.file).string(), "x", error), nullptr) << c.file;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.file << ": " << error;
  }
}

TEST_F(ClipFiles, WritingIntoAFolderThatIsNotThereFailsWithAReason) {
  std::string error;
  EXPECT_FALSE(platform::audio::WriteStereoWav((dir / "no" / "mix.wav").string(), {0.0f, 0.0f}, 8000, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
