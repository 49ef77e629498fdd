#include "audio/collision_sounds.hpp"

#include <gtest/gtest.h>

#include "match/tags.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/audio/recording_output.hpp"
#include "platform/core/platform_core.hpp"
#include "platform/prefs/prefs.hpp"
#include "record/pref_keys.hpp"

namespace {

using audio::kContactImpulseUnit;
using platform::Object;
using platform::audio::AudioSource;
namespace tags = match::tags;

/// A puck (with its source and PuckScript), a striker (StrikerSound), a rail, the pockets' bottom
/// and the floor, each as the table has them; contacts are handed to the components directly.
struct CollisionSounds {
  /// Builds the table with "SoundVolume" at `soundVolume` (none stored when negative).
  explicit CollisionSounds(float soundVolume = -1.0f) {
    clips.Add(platform::audio::ClipFromPcm("clip", std::vector<float>(4410, 0.5f), 44100, 1));
    mixer.AddGroup("ClickSound");
    mixer.AddOutput(recording);
    engine.AddSubsystem(mixer);
    engine.ProvideService(&mixer);
    engine.ProvideService(&prefs);
    if (soundVolume >= 0.0f) {
      EXPECT_TRUE(record::SetPref(prefs, record::kSoundVolume, soundVolume));
    }
    puck = &Piece("WhitePuck1", tags::kWhitePuck, true);
    puck->AddComponent<audio::PuckScript>();
    striker = &Piece("Striker", tags::kStriker, true);
    striker->AddComponent<audio::StrikerSound>();
    other = &Piece("BlackPuck1", tags::kBlackPuck, true);
    rail = &Piece("RailLeft", tags::kBoardBorder, true);
    bottom = &Piece("PocketTray", tags::kBoardBottom, true);
    floor = &Piece("Floor", tags::kUntagged, false);
    bareRail = &Piece("RailWithoutSound", tags::kBoardBorder, false);
  }

  Object& Piece(const std::string& name, std::string_view tag, bool withSource) {
    Object& root = engine.CurrentScene().CreateObject(name);
    if (withSource) {
      auto& source = root.AddComponent<AudioSource>();
      source.clip = "clip";
      source.mixerGroup = "ClickSound";
    }
    // The collider is a child that carries the tag, as on the table.
    engine.CurrentScene().CreateObject(name + "Collider", &root).SetTag(std::string(tag));
    return root;
  }

  static Object& ColliderOf(Object& root) { return root.Child(0); }

  /// `onto` hears a contact with `with`'s collider of impulse j (in the loudness unit).
  void Touch(Object& onto, Object& with, float j) {
    platform::Contact contact;
    contact.otherObject = &ColliderOf(with);
    contact.impulse = j * kContactImpulseUnit;
    onto.NotifyContact(contact);
  }

  std::vector<std::pair<std::string, float>> Played() const {
    std::vector<std::pair<std::string, float>> played;
    for (const auto& start : recording.Starts())
      played.emplace_back(start.voice.source, start.voice.volume);
    return played;
  }

  platform::audio::RecordingOutput recording;
  platform::audio::ClipLibrary clips;
  platform::audio::Mixer mixer{clips};
  platform::Prefs prefs = platform::Prefs::OpenInMemory();
  platform::Engine engine;
  Object* puck = nullptr;
  Object* striker = nullptr;
  Object* other = nullptr;
  Object* rail = nullptr;
  Object* bottom = nullptr;
  Object* floor = nullptr;
  Object* bareRail = nullptr;
};

using Played = std::vector<std::pair<std::string, float>>;

TEST(CollisionSounds, TheLoudnessTableWithTheSoundVolume) {
  struct Case {
    const char* name;
    float soundVolume;  // negative: never stored
    Object* CollisionSounds::*onto;
    Object* CollisionSounds::*with;
    float j;
    Played played;
  };
  const std::vector<Case> cases = {
      {"PuckOnPuckTenth",
       1.0f,
       &CollisionSounds::puck,
       &CollisionSounds::other,
       0.1f,
       {{"WhitePuck1", 0.5f}}},
      {"PuckOnPuckFifthIsFull",
       1.0f,
       &CollisionSounds::puck,
       &CollisionSounds::other,
       0.2f,
       {{"WhitePuck1", 1.0f}}},
      {"PuckOnPuckHard",
       -1.0f,
       &CollisionSounds::puck,
       &CollisionSounds::other,
       3.0f,
       {{"WhitePuck1", 1.0f}}},
      {"StrikerOnPuckSoundsFromThePuck",
       1.0f,
       &CollisionSounds::puck,
       &CollisionSounds::striker,
       0.04f,
       {{"WhitePuck1", 0.2f}}},
      {"PuckOnRailQuarter",
       1.0f,
       &CollisionSounds::puck,
       &CollisionSounds::rail,
       0.25f,
       {{"RailLeft", 0.5f}}},
      {"PuckOnBottomSoft",
       1.0f,
       &CollisionSounds::puck,
       &CollisionSounds::bottom,
       0.05f,
       {{"PocketTray", 0.4f}}},
      {"PuckOnBottomFirm",
       1.0f,
       &CollisionSounds::puck,
       &CollisionSounds::bottom,
       0.3f,
       {{"PocketTray", 0.6f}}},
      {"HalfVolumeRail", 0.5f, &CollisionSounds::puck, &CollisionSounds::rail, 0.5f, {{"RailLeft", 0.5f}}},
      {"SilentPuck", 0.0f, &CollisionSounds::puck, &CollisionSounds::other, 1.0f, {{"WhitePuck1", 0.0f}}},
      {"SilentRail", 0.0f, &CollisionSounds::puck, &CollisionSounds::rail, 1.0f, {{"RailLeft", 0.0f}}},
      {"SilentBottom", 0.0f, &CollisionSounds::puck, &CollisionSounds::bottom, 1.0f, {{"PocketTray", 0.0f}}},
      {"NoImpulseIsSilent", 1.0f, &CollisionSounds::puck, &CollisionSounds::other, 0.0f, {}},
      {"NoImpulseOnTheBottomIsSilent", 1.0f, &CollisionSounds::puck, &CollisionSounds::bottom, 0.0f, {}},
      {"TheFloorIsSilent", 1.0f, &CollisionSounds::puck, &CollisionSounds::floor, 1.0f, {}},
      {"ARailWithoutASourceIsSkipped", 1.0f, &CollisionSounds::puck, &CollisionSounds::bareRail, 1.0f, {}},
      {"StrikerOnRail", 1.0f, &CollisionSounds::striker, &CollisionSounds::rail, 0.25f, {{"RailLeft", 0.5f}}},
      {"StrikerOnBottom",
       1.0f,
       &CollisionSounds::striker,
       &CollisionSounds::bottom,
       0.05f,
       {{"PocketTray", 0.4f}}},
      {"StrikerOnPuckPlaysNothingFromTheStriker",
       1.0f,
       &CollisionSounds::striker,
       &CollisionSounds::puck,
       1.0f,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CollisionSounds table(c.soundVolume);
    table.Touch(*(table.*c.onto), *(table.*c.with), c.j);
    const Played played = table.Played();
    ASSERT_EQ(played.size(), c.played.size());
    for (size_t i = 0; i < played.size(); ++i) {
      EXPECT_EQ(played[i].first, c.played[i].first);
      EXPECT_NEAR(played[i].second, c.played[i].second, 1e-5f);
    }
  }
}

TEST(CollisionSounds, TheVolumeIsReadOnceAtActivation) {
  CollisionSounds t(1.0f);
  ASSERT_TRUE(record::SetPref(t.prefs, record::kSoundVolume, 0.0f));
  t.Touch(*t.puck, *t.other, 0.1f);
  EXPECT_EQ(t.Played(), (Played{{"WhitePuck1", 0.5f}}));
}

TEST(CollisionSounds, TheSourcesTouchedAreKept) {
  CollisionSounds t(1.0f);
  t.Touch(*t.puck, *t.rail, 0.1f);
  t.Touch(*t.striker, *t.bottom, 0.1f);
  EXPECT_EQ(t.puck->GetComponent<audio::PuckScript>()->boardBorderSound.Get(),
            t.rail->GetComponent<AudioSource>());
  EXPECT_EQ(t.striker->GetComponent<audio::StrikerSound>()->pocketedSound.Get(),
            t.bottom->GetComponent<AudioSource>());
}

TEST(CollisionSounds, ManyContactsOnOneSourceInOneFrameSoundOnceAtTheLoudest) {
  CollisionSounds t(1.0f);
  t.Touch(*t.puck, *t.rail, 0.1f);
  t.other->AddComponent<audio::PuckScript>();
  t.Touch(*t.other, *t.rail, 0.4f);
  t.Touch(*t.puck, *t.rail, 0.2f);  // quieter than the one sounding: kept as it is
  EXPECT_EQ(t.Played(), (Played{{"RailLeft", 0.2f}, {"RailLeft", 0.8f}}));
  EXPECT_EQ(t.mixer.VoicesSounding(), 1u);
  t.engine.RunFrame(0.02f);
  t.Touch(*t.puck, *t.rail, 0.1f);  // a later frame: the rail sounds again
  EXPECT_EQ(t.Played().back(), (std::pair<std::string, float>{"RailLeft", 0.2f}));
}

}  // namespace
