#include "platform/audio/device_output.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::audio {

namespace {

constexpr int kChannels = 32;

}  // namespace

struct DeviceOutput::Converted {
  std::shared_ptr<const AudioClip> keep;  // the clip stays alive while its chunk may play
  std::vector<float> pcm;                 // the clip in the device's shape, unless it had it already
  Mix_Chunk* chunk = nullptr;
  int voices = 0;  // the channels playing it
  ~Converted() {
    if (chunk != nullptr)
      Mix_FreeChunk(chunk);
  }
};

std::unique_ptr<DeviceOutput> DeviceOutput::Open(std::string& whyNot) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    whyNot = SDL_GetError();
    return nullptr;
  }
  // Float stereo at the game's rate, whatever the hardware takes (SDL converts for it): a clip made
  // in that shape, as the music is, plays from its own samples without a copy.
  if (Mix_OpenAudioDevice(44100, AUDIO_F32SYS, 2, 1024, nullptr, 0) != 0) {
    whyNot = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_F32SYS || channels != 2 || rate <= 0) {
    whyNot = "the device's format is not float stereo";
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  const char* driver = SDL_GetCurrentAudioDriver();
  spdlog::info("audio: playing through SDL2_mixer on '{}' at {} Hz", driver != nullptr ? driver : "?", rate);
  auto output = std::unique_ptr<DeviceOutput>(new DeviceOutput(rate, channels));
  output->driver_ = driver != nullptr ? driver : "";
  return output;
}

DeviceOutput::DeviceOutput(int rate, int channels)
    : rate_(rate), channels_(channels), owner_(kChannels, 0), playing_(kChannels, nullptr) {}

DeviceOutput::~DeviceOutput() {
  Mix_HaltChannel(-1);
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

DeviceOutput::Converted& DeviceOutput::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
  auto found = chunks_.find(clip.get());
  if (found != chunks_.end())
    return *found->second;
  auto converted = std::make_unique<Converted>();
  converted->keep = clip;
  const float* samples = clip->samples.data();
  size_t count = clip->samples.size();
  if (clip->sampleRate != rate_ || clip->channels != channels_) {
    // Resampled (linearly) to the device's rate and written in its channel count.
    const double ratio = static_cast<double>(clip->sampleRate) / rate_;
    const auto frames = static_cast<size_t>(static_cast<double>(clip->Frames()) / ratio);
    converted->pcm.resize(frames * static_cast<size_t>(channels_));
    for (size_t i = 0; i < frames; ++i) {
      const double position = static_cast<double>(i) * ratio;
      const auto at = static_cast<size_t>(position);
      const size_t next = std::min(at + 1, clip->Frames() - 1);
      const auto frac = static_cast<float>(position - static_cast<double>(at));
      for (int c = 0; c < channels_; ++c) {
        const float sample = clip->At(at, c) * (1.0f - frac) + clip->At(next, c) * frac;
        converted->pcm[i * static_cast<size_t>(channels_) + static_cast<size_t>(c)] =
            std::clamp(sample, -1.0f, 1.0f);
      }
    }
    samples = converted->pcm.data();
    count = converted->pcm.size();
  }
  // SDL_mixer only reads a chunk's samples (its effects work on a copy).
  converted->chunk = Mix_QuickLoad_RAW(const_cast<Uint8*>(reinterpret_cast<const Uint8*>(samples)),
                                       static_cast<Uint32>(count * sizeof(float)));
  Converted& result = *converted;
  chunks_[clip.get()] = std::move(converted);
  return result;
}

void DeviceOutput::Release(int channel) {
  const auto at = static_cast<size_t>(channel);
  if (playing_[at] != nullptr)
    --playing_[at]->voices;
  playing_[at] = nullptr;
  owner_[at] = 0;
}

void DeviceOutput::Sweep() {
  // A clip nobody else holds any longer (a piece of music let go) and no channel plays.
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    if (it->second->voices <= 0 && it->second->keep.use_count() == 1)
      it = chunks_.erase(it);
    else
      ++it;
  }
}

void DeviceOutput::Apply(int channel, float gain, float pan) {
  Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
  const auto left = static_cast<Uint8>(std::lround(std::cos(angle) * 255.0f));
  const auto right = static_cast<Uint8>(std::lround(std::sin(angle) * 255.0f));
  Mix_SetPanning(channel, left, right);
}

void DeviceOutput::Start(const Voice& voice, double /*time*/) {
  if (voice.clip == nullptr || voice.clip->Frames() == 0)
    return;
  Sweep();
  Converted& converted = ChunkFor(voice.clip);
  if (converted.chunk == nullptr)
    return;
  const int channel = Mix_PlayChannel(-1, converted.chunk, voice.loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels)
    return;          // every channel busy: the mixer's own voice limit keeps this rare
  Release(channel);  // a clip that ended there before the mixer said so
  owner_[static_cast<size_t>(channel)] = voice.id;
  playing_[static_cast<size_t>(channel)] = &converted;
  ++converted.voices;
  Apply(channel, voice.gain, voice.pan);
}

void DeviceOutput::Stop(uint64_t voiceId, double /*time*/) {
  for (int channel = 0; channel < kChannels; ++channel) {
    if (owner_[static_cast<size_t>(channel)] == voiceId) {
      Mix_HaltChannel(channel);
      Release(channel);
    }
  }
}

void DeviceOutput::Change(uint64_t voiceId, float gain, float pan, double /*time*/) {
  for (int channel = 0; channel < kChannels; ++channel) {
    if (owner_[static_cast<size_t>(channel)] == voiceId)
      Apply(channel, gain, pan);
  }
}

}  // namespace platform::audio
