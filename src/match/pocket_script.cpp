#include "match/pocket_script.hpp"

#include "match/contact_loudness.hpp"
#include "match/match_observer.hpp"
#include "match/tags.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/physics_scene/collider.hpp"
#include "platform/physics_scene/rigid_body.hpp"
#include "platform/prefs/prefs.hpp"
#include "record/setting_values.hpp"

namespace match {

namespace {

platform::Object* BodyObject(platform::Object& colliderObject) {
  auto* body = colliderObject.GetComponentInParent<platform::RigidBody>();
  return body != nullptr ? &body->GetObject() : &colliderObject;
}

/// The thud of a puck landing in the pocket: the pocket's own source, at the loudness of a contact
/// with the pocket's bottom (the puck leaves the board at once, before its own sound component
/// could hear the landing).
void SoundDrop(platform::Component& pocket, const platform::Contact& contact) {
  auto* thud = pocket.GetObject().GetComponent<platform::audio::AudioSource>();
  if (thud == nullptr || !(contact.impulse > 0.0f))
    return;
  const platform::Prefs* prefs = pocket.GetEngine().FindService<platform::Prefs>();
  const float volume = prefs != nullptr ? record::SoundVolume(*prefs) : 1.0f;
  thud->volume = ContactLoudness(ContactKind::kBottom, contact.impulse, volume);
  thud->PlayAt(contact.point);
}

}  // namespace

void PocketScript::ResetCounters() {
  whitePuckCount = 0;
  blackPuckCount = 0;
  RedCoverNeeded = false;
  redPuckCount = 0;
  StrikerPocketed = false;
}

void PocketScript::OnContact(const platform::Contact& contact) {
  platform::Object& other = *contact.otherObject;
  const std::string& tag = other.Tag();
  platform::Object* puck = nullptr;
  if (tag == tags::kWhitePuck) {
    whitePuckCount += 1;
    puck = BodyObject(other);
  } else if (tag == tags::kBlackPuck) {
    blackPuckCount += 1;
    puck = BodyObject(other);
  } else if (tag == tags::kRedPuck) {
    RedCoverNeeded = true;
    redPuckCount = 1;
    puck = BodyObject(other);
  } else if (tag == tags::kStriker) {
    StrikerPocketed = true;
    if (auto* observer = GetEngine().FindService<MatchObserver>())
      observer->OnPocketed("Striker");
    return;
  } else {
    return;
  }
  if (auto* observer = GetEngine().FindService<MatchObserver>())
    observer->OnPocketed(puck->Name());
  SoundDrop(*this, contact);
  puck->SetActive(false);
}

void PocketScript2::OnTriggerEnter(const platform::TriggerEntry& entry) {
  platform::Object& other = *entry.otherObject;
  if (!tags::IsPuck(other.Tag()))
    return;
  isBreakComplete = true;
  if (auto* body = other.GetComponentInParent<platform::RigidBody>())
    body->SetConstraints(platform::physics::Constraints::kFree);
}

}  // namespace match
