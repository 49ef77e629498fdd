#pragma once

#include <string>
#include <vector>

#include "match/contact_loudness.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/component.hpp"
#include "platform/core/registry.hpp"

namespace audio {

using match::ContactKind;
using match::ContactLoudness;
using match::kContactImpulseUnit;

/// A contact that sounded, for the measuring tools: an engine service that, when provided, hears
/// every contact sound of PuckScript and StrikerSound.
struct ContactSoundLog {
  struct Entry {
    std::string object;  // the piece whose component heard the contact
    std::string other;   // the other collider's tag
    ContactKind kind = ContactKind::kPiece;
    float impulse = 0.0f;   // physics units
    float loudness = 0.0f;  // the volume the source was set to
    double time = 0.0;      // game seconds
  };
  std::vector<Entry> entries;
};

/// The sounds of a puck's contacts: against a piece its own source, against a rail or the pocket's
/// bottom that object's source, at a loudness that follows the contact's impulse and the player's
/// "SoundVolume" (read once, when the component first becomes active).
class PuckScript : public platform::Component {
 public:
  float volume = 1.0f;
  platform::Ref<platform::audio::AudioSource> boardBorderSound;
  platform::Ref<platform::audio::AudioSource> pocketedSound;

 protected:
  void Start() override;
  void OnContact(const platform::Contact& contact) override;
};

/// The striker's contacts with the rails and the pocket's bottom (its contacts with pucks are heard
/// through the puck's PuckScript).
class StrikerSound : public platform::Component {
 public:
  float volume = 1.0f;
  platform::Ref<platform::audio::AudioSource> boardBorderSound;
  platform::Ref<platform::audio::AudioSource> pocketedSound;

 protected:
  void Start() override;
  void OnContact(const platform::Contact& contact) override;
};

}  // namespace audio
