#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::audio {

/// A sound held in memory: interleaved samples from -1 to 1, one or two channels, at a sample rate.
/// Clips are made from PCM (the game's own sounds and music are synthesised) or read from files.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;            // 1 (mono) or 2 (stereo, left first)
  std::vector<float> samples;  // frames × channels

  [[nodiscard]] size_t Frames() const {
    return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
  }
  [[nodiscard]] double Seconds() const {
    return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0;
  }
  /// The sample of `channel` at `frame`; a mono clip gives its one channel for both.
  [[nodiscard]] float At(size_t frame, int channel) const {
    return samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(channels == 1 ? 0 : channel)];
  }
};

/// A clip from float PCM. Returns nullptr (and says why in `error`) for a rate that is not positive,
/// a channel count other than 1 or 2, or a sample count that is not a whole number of frames.
[[nodiscard]] std::shared_ptr<const AudioClip> ClipFromPcm(std::string name, std::vector<float> samples,
                                                           int sampleRate, int channels,
                                                           std::string* error = nullptr);
/// The same from signed 16-bit PCM (full scale 32768).
[[nodiscard]] std::shared_ptr<const AudioClip> ClipFromPcm16(std::string name,
                                                             std::span<const int16_t> samples, int sampleRate,
                                                             int channels, std::string* error = nullptr);

/// The clips the game knows by name. A clip may be added ready or as a generator that makes it the
/// first time it is asked for (the synthesised sounds are made when first played).
class ClipLibrary {
 public:
  using Generator = std::function<std::shared_ptr<const AudioClip>()>;

  void Add(std::shared_ptr<const AudioClip> clip);
  void AddGenerated(std::string name, Generator generator);
  /// The clip of that name (made now if it was added as a generator), or nullptr.
  [[nodiscard]] std::shared_ptr<const AudioClip> Find(const std::string& name);
  [[nodiscard]] bool Has(const std::string& name) const;
  /// Forgets the clip of that name, made or not (a voice that plays it keeps it until it ends).
  void Remove(const std::string& name);
  /// Makes every generated clip that is not made yet.
  void MakeAll();

 private:
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
  std::map<std::string, Generator, std::less<>> generators_;
};

}  // namespace platform::audio
