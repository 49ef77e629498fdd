#include "audio/collision_sounds.hpp"

#include <algorithm>
#include <optional>

#include "match/game_manager.hpp"
#include "match/tags.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/prefs/prefs.hpp"
#include "record/setting_values.hpp"

namespace audio {

namespace tags = match::tags;
using platform::audio::AudioSource;

static_assert(kContactImpulseUnit == match::GameManager::kMaxStrokeStrength * 0.009f,
              "the loudness unit is a full stroke's momentum");

namespace {

float StoredSoundVolume(const platform::Component& component) {
  const platform::Prefs* prefs = component.GetEngine().FindService<platform::Prefs>();
  return prefs != nullptr ? record::SoundVolume(*prefs) : 1.0f;
}

/// Which row of the table a contact falls in, testing the tags in their order; nullopt: silent.
std::optional<ContactKind> KindOf(const platform::Object& other, bool piecesSound) {
  if (piecesSound) {
    for (std::string_view tag : {tags::kStriker, tags::kRedPuck, tags::kWhitePuck, tags::kBlackPuck}) {
      if (other.HasTag(tag))
        return ContactKind::kPiece;
    }
  }
  if (other.HasTag(tags::kBoardBorder))
    return ContactKind::kRail;
  if (other.HasTag(tags::kBoardBottom))
    return ContactKind::kBottom;
  return std::nullopt;
}

/// Sets the source's volume and starts it where the contact is. Several contacts on one source in
/// one frame sound once, at the loudest of them (a rail struck by many pucks of a break at once).
void Sound(AudioSource& source, float loudness, const platform::Contact& contact) {
  const double now = source.GetEngine().GetTime().realTime;
  if (source.IsPlaying() && source.StartedAt() == now && source.volume >= loudness)
    return;
  source.volume = loudness;
  source.PlayAt(contact.point);
}

void HandleContact(platform::Component& self, float volume, platform::Ref<AudioSource>& border,
                   platform::Ref<AudioSource>& pocketed, const platform::Contact& contact, bool piecesSound) {
  if (contact.otherObject == nullptr)
    return;
  const std::optional<ContactKind> kind = KindOf(*contact.otherObject, piecesSound);
  if (!kind || !(contact.impulse > 0.0f))
    return;
  AudioSource* source = nullptr;
  switch (*kind) {
    case ContactKind::kPiece:
      source = self.GetObject().GetComponent<AudioSource>();
      break;
    case ContactKind::kRail:
      source = contact.otherObject->GetComponentInParent<AudioSource>();
      border = source != nullptr ? source->SelfRef<AudioSource>() : platform::Ref<AudioSource>();
      break;
    case ContactKind::kBottom:
      source = contact.otherObject->GetComponentInParent<AudioSource>();
      pocketed = source != nullptr ? source->SelfRef<AudioSource>() : platform::Ref<AudioSource>();
      break;
  }
  if (source == nullptr)
    return;
  const float loudness = ContactLoudness(*kind, contact.impulse, volume);
  if (auto* log = self.GetEngine().FindService<ContactSoundLog>()) {
    log->entries.push_back({self.GetObject().Name(), contact.otherObject->Tag(), *kind, contact.impulse,
                            loudness, self.GetEngine().GetTime().gameTime});
  }
  Sound(*source, loudness, contact);
}

}  // namespace

void PuckScript::Start() {
  volume = StoredSoundVolume(*this);
}

void PuckScript::OnContact(const platform::Contact& contact) {
  HandleContact(*this, volume, boardBorderSound, pocketedSound, contact, true);
}

void StrikerSound::Start() {
  volume = StoredSoundVolume(*this);
}

void StrikerSound::OnContact(const platform::Contact& contact) {
  HandleContact(*this, volume, boardBorderSound, pocketedSound, contact, false);
}

}  // namespace audio
