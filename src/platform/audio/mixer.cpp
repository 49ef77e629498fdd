#include "platform/audio/mixer.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/audio_source.hpp"
#include "platform/core/object.hpp"
#include "platform/core/transform.hpp"

namespace platform::audio {

float DecibelsToGain(float decibels) {
  if (!(decibels > kSilentDecibels))
    return 0.0f;
  return std::pow(10.0f, decibels / 20.0f);
}

void Mixer::AddOutput(AudioOutput& output) {
  outputs_.push_back(&output);
}

void Mixer::RemoveOutput(AudioOutput& output) {
  std::erase(outputs_, &output);
}

void Mixer::AddGroup(std::string name) {
  groups_.try_emplace(std::move(name), 0.0f);
}

bool Mixer::SetFloat(std::string_view parameter, float decibels) {
  auto group = groups_.find(parameter);
  if (group == groups_.end()) {
    spdlog::warn("audio: the mixer has no parameter '{}'", parameter);
    return false;
  }
  if (std::isnan(decibels)) {
    spdlog::warn("audio: '{}' cannot be set to NaN decibels; it stays at {} dB", parameter, group->second);
    return false;
  }
  group->second = std::clamp(decibels, kSilentDecibels, 20.0f);
  // The voices of the group follow at once; their outputs hear the change at the next update.
  for (Sounding& sounding : voices_) {
    if (sounding.voice.group == parameter)
      sounding.full = -1.0f;  // forces a Change on the next Update
  }
  return true;
}

std::optional<float> Mixer::GetFloat(std::string_view parameter) const {
  auto group = groups_.find(parameter);
  if (group == groups_.end())
    return std::nullopt;
  return group->second;
}

float Mixer::GroupGain(std::string_view group) const {
  auto found = groups_.find(group);
  return found == groups_.end() ? 1.0f : DecibelsToGain(found->second);
}

void Mixer::SetListener(AudioListener* listener) {
  listener_ = listener != nullptr ? listener->SelfRef<AudioListener>() : Ref<AudioListener>();
}

AudioListener* Mixer::Listener() const {
  return listener_.Get();
}

float Mixer::PanOf(glm::vec3 point) const {
  const AudioListener* listener = listener_.Get();
  if (listener == nullptr)
    return 0.0f;
  const Transform& ear = listener->GetTransform();
  const float across = glm::dot(point - ear.Position(), ear.Right());
  const float width = std::max(listener->panWidth, 1e-3f);
  return std::clamp(across / width, -1.0f, 1.0f);
}

void Mixer::Play(AudioSource& source, std::optional<glm::vec3> at) {
  const double now = source.GetEngine().GetTime().realTime;
  Stop(source);
  std::shared_ptr<const AudioClip> clip = clips_.Find(source.clip);
  if (clip == nullptr) {
    if (!source.clip.empty())
      spdlog::debug("audio: no clip named '{}' for {}", source.clip, source.GetObject().Name());
    source.Finished();
    return;
  }
  if (static_cast<int>(voices_.size()) >= std::max(maxVoices, 1)) {
    // The quietest voice that does not loop gives way (music and other loops stay).
    auto quietest = voices_.end();
    for (auto it = voices_.begin(); it != voices_.end(); ++it) {
      if (!it->voice.loop && (quietest == voices_.end() || it->voice.gain < quietest->voice.gain))
        quietest = it;
    }
    if (quietest != voices_.end())
      EndVoice(static_cast<size_t>(quietest - voices_.begin()), now, true);
  }
  Sounding sounding;
  sounding.voice.id = nextVoice_++;
  sounding.voice.clip = clip;
  sounding.voice.source = source.GetObject().Name();
  sounding.voice.group = source.mixerGroup;
  sounding.voice.volume = std::clamp(source.volume, 0.0f, 1.0f);
  const float full = sounding.voice.volume * GroupGain(source.mixerGroup);
  sounding.voice.gain = full;
  sounding.full = full;
  if (!source.loop) {
    if (now != budgetTime_) {
      budgetTime_ = now;
      budgetLeft_ = frameGainBudget;
    }
    sounding.voice.gain = std::clamp(full, 0.0f, std::max(budgetLeft_, 0.0f));
    sounding.budgeted = sounding.voice.gain;
    budgetLeft_ -= sounding.voice.gain;
    sounding.scale = full > 0.0f ? sounding.voice.gain / full : 1.0f;
  }
  sounding.voice.pan = source.spatial ? PanOf(at.value_or(source.GetTransform().Position())) : 0.0f;
  sounding.voice.loop = source.loop;
  sounding.source = source.SelfRef<AudioSource>();
  sounding.start = now;
  sounding.end = source.loop ? std::numeric_limits<double>::infinity() : now + clip->Seconds();
  for (AudioOutput* output : outputs_)
    output->Start(sounding.voice, now);
  voices_.push_back(std::move(sounding));
}

void Mixer::Stop(AudioSource& source) {
  const double now = source.GetEngine().GetTime().realTime;
  for (size_t i = voices_.size(); i-- > 0;) {
    if (voices_[i].source.Get() == &source)
      EndVoice(i, now, false);
  }
}

void Mixer::EndVoice(size_t index, double now, bool tellSource) {
  Sounding ended = std::move(voices_[index]);
  voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
  if (ended.start == budgetTime_)
    budgetLeft_ += ended.budgeted;  // a voice replaced in its own frame gives its share back
  for (AudioOutput* output : outputs_)
    output->Stop(ended.voice.id, now);
  if (tellSource) {
    if (AudioSource* source = ended.source.Get())
      source->Finished();
  }
}

void Mixer::Update(double now) {
  for (size_t i = voices_.size(); i-- > 0;) {
    Sounding& sounding = voices_[i];
    AudioSource* source = sounding.source.Get();
    if (source == nullptr || now >= sounding.end) {
      EndVoice(i, std::min(now, sounding.end), true);
      continue;
    }
    const float volume = std::clamp(source->volume, 0.0f, 1.0f);
    const float full = volume * GroupGain(sounding.voice.group);
    if (full != sounding.full) {
      const float gain = full * sounding.scale;
      sounding.full = full;
      sounding.voice.volume = volume;
      sounding.voice.gain = gain;
      for (AudioOutput* output : outputs_)
        output->Change(sounding.voice.id, gain, sounding.voice.pan, now);
    }
  }
}

void Mixer::SceneUnloading(Engine& engine, Scene& /*scene*/) {
  const double now = engine.GetTime().realTime;
  while (!voices_.empty())
    EndVoice(voices_.size() - 1, now, true);
}

}  // namespace platform::audio
