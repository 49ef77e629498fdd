#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/common/game_services.hpp"
#include "app/common/player_strokes.hpp"
#include "audio/sound_clips.hpp"
#include "record/pref_keys.hpp"
#include "support/quickplay_fixture.hpp"

namespace {

using platform::audio::RecordingOutput;

/// A Quick Play match whose sound is recorded from the player's first turn on; the sound volume is
/// stored before the table is set up (kTenthsOfVolume < 0: none stored).
template <int kTenthsOfVolume>
class SoundedMatch : public match_test::QuickPlayGame {
 protected:
  [[nodiscard]] bool PlayerStarts() const override { return true; }
  void BeforeLaunch() override {
    if (kTenthsOfVolume < 0)
      return;
    ASSERT_TRUE(record::SetPref(*setup.services->prefs, record::kSoundVolume, kTenthsOfVolume / 10.0f));
    // The table's sound components read the setting when they first become active: load the scene
    // again, as the game does on the way back from the menu.
    engine().LoadScene(content::kMainSceneIndex);
    engine().RunFrame(1.0f / 60.0f);
  }
  void SetUp() override {
    QuickPlayGame::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(RunUntil([this] { return Running() != nullptr && Running()->moveStriker; }, 20.0))
        << "the striker was never placed for the player";
    recording = &app::RecordSound(*setup.services);
  }

  /// The clips started so far, in order.
  [[nodiscard]] std::vector<RecordingOutput::Event> Starts() const { return recording->Starts(); }

  RecordingOutput* recording = nullptr;
};

using MatchSounds = SoundedMatch<-1>;
using HalfVolumeMatch = SoundedMatch<5>;
using SilentMatch = SoundedMatch<0>;

TEST_F(MatchSounds, AStrokeIntoTheRackClicksThenClacksAndStrikesTheRails) {
  match::GameManager* manager = Running();
  ASSERT_NE(manager, nullptr);
  app::StrikeFromBaseline(*manager, 0.0f, 90.0f, match::GameManager::kMaxStrokeStrength);
  ASSERT_FALSE(manager->moveStriker) << "the stroke was not played";
  ASSERT_TRUE(RunUntil([this] { return Running() != nullptr && Running()->turn == match::kBotTurn; }, 20.0) ||
              Running() != nullptr);
  const auto starts = Starts();
  ASSERT_FALSE(starts.empty());
  EXPECT_EQ(starts.front().voice.clip->name, audio::kStrokeClip);
  EXPECT_EQ(starts.front().voice.volume, 1.0f);
  std::set<std::string> clips;
  std::vector<float> clackVolumes;
  for (const auto& start : starts) {
    clips.insert(start.voice.clip->name);
    EXPECT_GE(start.time, starts.front().time);
    if (start.voice.clip->name == audio::kClackClip)
      clackVolumes.push_back(start.voice.volume);
  }
  EXPECT_TRUE(clips.contains(audio::kClackClip));
  EXPECT_TRUE(clips.contains(audio::kRailClip));
  // Loudness follows the contact: a break has loud and soft clacks, not all at full volume.
  ASSERT_GE(clackVolumes.size(), 5u);
  EXPECT_GT(*std::max_element(clackVolumes.begin(), clackVolumes.end()), 0.3f);
  const auto full = std::count(clackVolumes.begin(), clackVolumes.end(), 1.0f);
  EXPECT_LT(full, static_cast<long>(clackVolumes.size() / 2)) << "most clacks saturate";
  // Each contact is placed where it happened: the break's clacks do not all sit in the middle.
  float widest = 0.0f;
  for (const auto& start : starts)
    widest = std::max(widest, std::abs(start.voice.pan));
  EXPECT_GT(widest, 0.2f);
}

TEST_F(MatchSounds, TheOpponentsStrokeClicksToo) {
  match::GameManager* manager = Running();
  ASSERT_NE(manager, nullptr);
  app::StrikeFromBaseline(*manager, -2.0f, 180.0f, 400.0f);  // into the side rail, touching no puck
  ASSERT_TRUE(RunUntil([this] { return Running() != nullptr && Running()->turn == match::kBotTurn; }, 20.0));
  const size_t before = Starts().size();
  ASSERT_TRUE(RunUntil(
      [this, before] {
        const auto starts = Starts();
        return std::any_of(starts.begin() + static_cast<std::ptrdiff_t>(before), starts.end(),
                           [](const auto& s) { return s.voice.clip->name == audio::kStrokeClip; });
      },
      30.0))
      << "the opponent struck without a sound";
}

TEST_F(HalfVolumeMatch, TheStrokeSoundsAtTheStoredVolume) {
  app::StrikeFromBaseline(*Running(), 0.0f, 90.0f, 2000.0f);
  ASSERT_FALSE(Starts().empty());
  EXPECT_EQ(Starts().front().voice.clip->name, audio::kStrokeClip);
  EXPECT_FLOAT_EQ(Starts().front().voice.volume, 0.5f);
}

TEST_F(SilentMatch, SoundVolumeZeroSilencesEverySound) {
  app::StrikeFromBaseline(*Running(), 0.0f, 90.0f, match::GameManager::kMaxStrokeStrength);
  RunUntil([] { return false; }, 4.0);
  const auto starts = Starts();
  ASSERT_GT(starts.size(), 5u);
  for (const auto& start : starts)
    EXPECT_EQ(start.voice.gain, 0.0f) << start.voice.clip->name << " from " << start.voice.source;
  const std::vector<float> mix = recording->MixStereo(8000);
  EXPECT_TRUE(std::all_of(mix.begin(), mix.end(), [](float s) { return s == 0.0f; }));
}

}  // namespace
