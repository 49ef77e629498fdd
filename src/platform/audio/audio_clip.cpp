#include "platform/audio/audio_clip.hpp"

#include <spdlog/spdlog.h>

namespace platform::audio {

namespace {

bool CheckPcmShape(size_t count, int sampleRate, int channels, std::string* error) {
  std::string why;
  if (sampleRate <= 0)
    why = "the sample rate " + std::to_string(sampleRate) + " is not positive";
  else if (channels != 1 && channels != 2)
    why = "a clip has 1 or 2 channels, not " + std::to_string(channels);
  else if (count % static_cast<size_t>(channels) != 0)
    why = std::to_string(count) + " samples are not a whole number of " + std::to_string(channels) +
          "-channel frames";
  if (why.empty())
    return true;
  if (error != nullptr)
    *error = why;
  return false;
}

}  // namespace

std::shared_ptr<const AudioClip> ClipFromPcm(std::string name, std::vector<float> samples, int sampleRate,
                                             int channels, std::string* error) {
  if (!CheckPcmShape(samples.size(), sampleRate, channels, error))
    return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->channels = channels;
  clip->samples = std::move(samples);
  return clip;
}

std::shared_ptr<const AudioClip> ClipFromPcm16(std::string name, std::span<const int16_t> samples,
                                               int sampleRate, int channels, std::string* error) {
  std::vector<float> floats(samples.size());
  for (size_t i = 0; i < samples.size(); ++i)
    floats[i] = static_cast<float>(samples[i]) / 32768.0f;
  return ClipFromPcm(std::move(name), std::move(floats), sampleRate, channels, error);
}

void ClipLibrary::Add(std::shared_ptr<const AudioClip> clip) {
  if (clip == nullptr)
    return;
  generators_.erase(clip->name);
  clips_[clip->name] = std::move(clip);
}

void ClipLibrary::AddGenerated(std::string name, Generator generator) {
  clips_.erase(name);
  generators_[std::move(name)] = std::move(generator);
}

std::shared_ptr<const AudioClip> ClipLibrary::Find(const std::string& name) {
  if (auto found = clips_.find(name); found != clips_.end())
    return found->second;
  auto generator = generators_.find(name);
  if (generator == generators_.end())
    return nullptr;
  std::shared_ptr<const AudioClip> clip = generator->second();
  generators_.erase(generator);
  if (clip == nullptr) {
    spdlog::warn("audio: the clip '{}' could not be made; it stays silent", name);
    return nullptr;
  }
  clips_[name] = clip;
  return clip;
}

bool ClipLibrary::Has(const std::string& name) const {
  return clips_.contains(name) || generators_.contains(name);
}

void ClipLibrary::Remove(const std::string& name) {
  clips_.erase(name);
  generators_.erase(name);
}

void ClipLibrary::MakeAll() {
  std::vector<std::string> names;
  for (const auto& [name, generator] : generators_)
    names.push_back(name);
  for (const std::string& name : names)
    (void)Find(name);
}

}  // namespace platform::audio
