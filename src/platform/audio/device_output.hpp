#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_output.hpp"

namespace platform::audio {

/// The sound device, through SDL2_mixer: each voice plays on a mixer channel with its gain and pan.
/// The device takes float stereo at 44.1 kHz (SDL converts for the hardware), so a clip made in that
/// shape (the music) plays from its own samples; any other is converted once, when first played. A
/// clip that only the device still holds is freed when the next one starts.
/// Open returns nullptr when there is no device (no sound card, SDL_AUDIODRIVER=dummy with no
/// driver, a server that refuses), with the reason; the game then runs silently.
class DeviceOutput : public AudioOutput {
 public:
  static std::unique_ptr<DeviceOutput> Open(std::string& whyNot);
  ~DeviceOutput() override;
  DeviceOutput(const DeviceOutput&) = delete;
  DeviceOutput& operator=(const DeviceOutput&) = delete;

  void Start(const Voice& voice, double time) override;
  void Stop(uint64_t voiceId, double time) override;
  void Change(uint64_t voiceId, float gain, float pan, double time) override;

  [[nodiscard]] int SampleRate() const { return rate_; }
  /// SDL's name of the driver it plays through ("pulseaudio", "alsa", "dummy" for the silent one).
  [[nodiscard]] const std::string& Driver() const { return driver_; }

 private:
  struct Converted;
  DeviceOutput(int rate, int channels);
  Converted& ChunkFor(const std::shared_ptr<const AudioClip>& clip);
  void Apply(int channel, float gain, float pan);
  /// Forgets which voice plays on `channel`.
  void Release(int channel);
  /// Frees the chunks of clips that only this output still holds and no channel plays.
  void Sweep();

  int rate_;
  int channels_;
  std::string driver_;
  std::map<const AudioClip*, std::unique_ptr<Converted>> chunks_;
  std::vector<uint64_t> owner_;      // the voice on each mixer channel
  std::vector<Converted*> playing_;  // and the chunk it plays
};

}  // namespace platform::audio
