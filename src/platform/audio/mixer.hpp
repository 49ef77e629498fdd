#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_output.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/registry.hpp"

namespace platform::audio {

class AudioSource;
class AudioListener;

/// A group's level is never below this: -80 dB and less is silence.
inline constexpr float kSilentDecibels = -80.0f;
/// The linear gain of a level in decibels (0 dB is 1; kSilentDecibels and below are 0).
[[nodiscard]] float DecibelsToGain(float decibels);

/// The game's mixer: named groups whose levels are exposed parameters in decibels, the voices of the
/// audio sources that play, and the outputs that hear them. It times every voice itself (by the
/// engine's unscaled clock and the clip's length), so a source's playing state is the same with a
/// sound device, a recording or no output at all. Provided to the engine as a service; as a
/// subsystem it ends the voices whose clip is over and passes on volume changes once a frame.
class Mixer : public Subsystem {
 public:
  explicit Mixer(ClipLibrary& clips) : clips_(clips) {}
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  [[nodiscard]] ClipLibrary& Clips() { return clips_; }

  void AddOutput(AudioOutput& output);
  void RemoveOutput(AudioOutput& output);

  /// Adds a group whose level is the exposed parameter of the same name (0 dB at first).
  void AddGroup(std::string name);
  /// Sets an exposed parameter (a group's level in decibels, clamped to -80..20). False, with a
  /// warning, for an unknown name or a value that is not a number.
  bool SetFloat(std::string_view parameter, float decibels);
  [[nodiscard]] std::optional<float> GetFloat(std::string_view parameter) const;
  /// The linear gain of a group ("" or an unknown group: 1).
  [[nodiscard]] float GroupGain(std::string_view group) const;

  /// Most voices sounding at once; the quietest one-shot voice gives way to a new one.
  int maxVoices = 16;
  /// The one-shot voices that begin in one frame share at most this gain: the contacts of a break's
  /// busiest step do not pile up into clipping (the first come take their full gain, the later ones
  /// what is left).
  float frameGainBudget = 1.0f;

  // Called by AudioSource and AudioListener.
  void Play(AudioSource& source, std::optional<glm::vec3> at);
  void Stop(AudioSource& source);
  void SetListener(AudioListener* listener);
  [[nodiscard]] AudioListener* Listener() const;
  /// Where a point lies from left (-1) to right (1) for the listener; 0 without one.
  [[nodiscard]] float PanOf(glm::vec3 point) const;
  [[nodiscard]] size_t VoicesSounding() const { return voices_.size(); }

  /// Ends the voices whose clip is over and passes on changed volumes (once a frame).
  void Update(double now);

  void Input(Engine& engine) override { Update(engine.GetTime().realTime); }
  void Render(Engine& engine) override { Update(engine.GetTime().realTime); }
  void SceneUnloading(Engine& engine, Scene& scene) override;

 private:
  struct Sounding {
    Voice voice;
    Ref<AudioSource> source;
    double start = 0.0;
    double end = 0.0;       // infinity for a loop
    float full = 0.0f;      // volume × group level when last passed on
    float scale = 1.0f;     // the share of its gain the frame's budget left it
    float budgeted = 0.0f;  // the gain it took from its frame's budget
  };
  void EndVoice(size_t index, double now, bool tellSource);
  void Broadcast(const Voice& voice, double now);

  ClipLibrary& clips_;
  std::vector<AudioOutput*> outputs_;
  std::map<std::string, float, std::less<>> groups_;
  std::vector<Sounding> voices_;
  Ref<AudioListener> listener_;
  double budgetTime_ = -1.0;
  float budgetLeft_ = 0.0f;
  uint64_t nextVoice_ = 1;
};

}  // namespace platform::audio
