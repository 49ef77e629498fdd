#include "platform/audio/audio_source.hpp"

#include "platform/audio/mixer.hpp"
#include "platform/core/engine.hpp"

namespace platform::audio {

namespace {

Mixer* MixerOf(const Component& component) {
  return component.GetEngine().FindService<Mixer>();
}

}  // namespace

void AudioSource::Play() {
  playing_ = true;
  startedAt_ = GetEngine().GetTime().realTime;
  if (Mixer* mixer = MixerOf(*this))
    mixer->Play(*this, std::nullopt);
}

void AudioSource::PlayAt(glm::vec3 point) {
  playing_ = true;
  startedAt_ = GetEngine().GetTime().realTime;
  if (Mixer* mixer = MixerOf(*this))
    mixer->Play(*this, point);
}

void AudioSource::Stop() {
  if (!playing_)
    return;
  playing_ = false;
  if (Mixer* mixer = MixerOf(*this))
    mixer->Stop(*this);
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioListener::OnEnable() {
  if (Mixer* mixer = MixerOf(*this))
    mixer->SetListener(this);
}

void AudioListener::OnDisable() {
  if (Mixer* mixer = MixerOf(*this); mixer != nullptr && mixer->Listener() == this)
    mixer->SetListener(nullptr);
}

}  // namespace platform::audio
