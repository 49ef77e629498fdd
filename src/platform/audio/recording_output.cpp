#include "platform/audio/recording_output.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>

namespace platform::audio {

void RecordingOutput::Start(const Voice& voice, double time) {
  events_.push_back({Kind::kStart, time, voice});
}

void RecordingOutput::Stop(uint64_t voiceId, double time) {
  Voice voice;
  voice.id = voiceId;
  events_.push_back({Kind::kStop, time, voice});
}

void RecordingOutput::Change(uint64_t voiceId, float gain, float pan, double time) {
  Voice voice;
  voice.id = voiceId;
  voice.gain = gain;
  voice.pan = pan;
  events_.push_back({Kind::kChange, time, voice});
}

std::vector<RecordingOutput::Event> RecordingOutput::Starts() const {
  std::vector<Event> starts;
  for (const Event& event : events_) {
    if (event.kind == Kind::kStart)
      starts.push_back(event);
  }
  return starts;
}

namespace {

struct GainStep {
  double time;
  float gain;
  float pan;
};

struct VoiceSpan {
  Voice voice;
  double start = 0.0;
  double stop = std::numeric_limits<double>::infinity();
  std::vector<GainStep> steps;
};

}  // namespace

std::vector<float> RecordingOutput::MixStereo(int sampleRate, double from, double until) const {
  std::map<uint64_t, VoiceSpan> spans;
  double last = from;
  for (const Event& event : events_) {
    last = std::max(last, event.time);
    if (event.kind == Kind::kStart) {
      VoiceSpan& span = spans[event.voice.id];
      span.voice = event.voice;
      span.start = event.time;
      span.steps.push_back({event.time, event.voice.gain, event.voice.pan});
      continue;
    }
    auto found = spans.find(event.voice.id);
    if (found == spans.end())
      continue;
    if (event.kind == Kind::kStop)
      found->second.stop = std::min(found->second.stop, event.time);
    else
      found->second.steps.push_back({event.time, event.voice.gain, event.voice.pan});
  }
  double end = from;
  const double loopEnd = until > 0.0 ? until : last;
  for (auto& [id, span] : spans) {
    const double natural =
        span.voice.loop || span.voice.clip == nullptr ? loopEnd : span.start + span.voice.clip->Seconds();
    span.stop = std::min(span.stop, natural);
    end = std::max(end, span.stop);
  }
  if (until > 0.0)
    end = std::min(end, until);
  const auto frames = static_cast<size_t>(std::max(0.0, std::ceil((end - from) * sampleRate - 1e-3)));
  std::vector<float> mix(frames * 2, 0.0f);
  for (const auto& [id, span] : spans) {
    const AudioClip* clip = span.voice.clip.get();
    if (clip == nullptr || clip->Frames() == 0)
      continue;
    const double ratio = static_cast<double>(clip->sampleRate) / sampleRate;
    const auto first = static_cast<int64_t>(std::ceil((span.start - from) * sampleRate - 1e-3));
    const auto stop = static_cast<int64_t>(std::ceil((span.stop - from) * sampleRate - 1e-3));
    size_t step = 0;
    for (int64_t out = std::max<int64_t>(first, 0);
         out < std::min<int64_t>(stop, static_cast<int64_t>(frames)); ++out) {
      const double t = from + static_cast<double>(out) / sampleRate;
      while (step + 1 < span.steps.size() && span.steps[step + 1].time <= t)
        ++step;
      const GainStep& g = span.steps[step];
      double position = static_cast<double>(out - first) * ratio;
      if (span.voice.loop)
        position = std::fmod(position, static_cast<double>(clip->Frames()));
      const auto at = static_cast<size_t>(position);
      if (at >= clip->Frames())
        break;
      const size_t next = std::min(at + 1, clip->Frames() - 1);
      const auto frac = static_cast<float>(position - static_cast<double>(at));
      // Equal-power panning, -3 dB in the middle and full on the side, so no channel gets more
      // than the voice's gain.
      const float angle = (g.pan + 1.0f) * 0.25f * 3.14159265f;
      const float gains[2] = {g.gain * std::cos(angle), g.gain * std::sin(angle)};
      for (int c = 0; c < 2; ++c) {
        const float sample = clip->At(at, c) * (1.0f - frac) + clip->At(next, c) * frac;
        mix[static_cast<size_t>(out) * 2 + static_cast<size_t>(c)] += sample * std::min(gains[c], 1.0f);
      }
    }
  }
  for (float& sample : mix)
    sample = std::clamp(sample, -1.0f, 1.0f);
  return mix;
}

bool RecordingOutput::WriteWav(const std::string& path, std::string& error, int sampleRate, double from,
                               double until) const {
  return WriteStereoWav(path, MixStereo(sampleRate, from, until), sampleRate, error);
}

namespace {

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

bool WriteStereoWav(const std::string& path, const std::vector<float>& stereo, int sampleRate,
                    std::string& error) {
  const auto dataBytes = static_cast<uint32_t>(stereo.size() * 2);
  std::string bytes;
  bytes.reserve(44 + dataBytes);
  bytes += "RIFF";
  PutLe(bytes, 36 + dataBytes, 4);
  bytes += "WAVEfmt ";
  PutLe(bytes, 16, 4);
  PutLe(bytes, 1, 2);  // PCM
  PutLe(bytes, 2, 2);  // stereo
  PutLe(bytes, static_cast<uint32_t>(sampleRate), 4);
  PutLe(bytes, static_cast<uint32_t>(sampleRate) * 4, 4);
  PutLe(bytes, 4, 2);
  PutLe(bytes, 16, 2);
  bytes += "data";
  PutLe(bytes, dataBytes, 4);
  for (float sample : stereo) {
    const auto value = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    PutLe(bytes, static_cast<uint16_t>(value), 2);
  }
  const std::string temporary = path + ".part";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) {
      error = "cannot open " + temporary + " for writing";
      return false;
    }
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
      error = "cannot write " + temporary + " (is the disk full?)";
      std::remove(temporary.c_str());
      return false;
    }
  }
  std::error_code code;
  std::filesystem::rename(temporary, path, code);
  if (code) {
    error = "cannot rename " + temporary + " to " + path + ": " + code.message();
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace platform::audio
