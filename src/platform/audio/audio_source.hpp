#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "platform/core/component.hpp"

namespace platform::audio {

/// A sound on an object: a clip by name (from the mixer's clip library), a volume from 0 to 1, and
/// whether it is playing. Play hands the clip to the engine's mixer; a source that is already
/// playing starts its clip again from the beginning. With no mixer, or no sound device behind it,
/// nothing is heard and the state still changes.
class AudioSource : public Component {
 public:
  std::string clip;
  float volume = 1.0f;
  bool loop = false;
  std::string mixerGroup;  // "ClickSound" for the game's effects
  /// Placed by the listener: panned by where the sound is (the object, or the point PlayAt names).
  bool spatial = false;

  void Play();
  /// Plays as if from `point` (world units), where a contact happened.
  void PlayAt(glm::vec3 point);
  void Stop();
  [[nodiscard]] bool IsPlaying() const { return playing_; }
  /// The engine's unscaled time of the last Play (negative before the first).
  [[nodiscard]] double StartedAt() const { return startedAt_; }
  /// The mixer calls this when a clip that does not loop has played to its end.
  void Finished() { playing_ = false; }

 protected:
  void OnDisable() override;

 private:
  bool playing_ = false;
  double startedAt_ = -1.0;
};

/// Where the player hears from (on the camera): sounds are panned by their place across its view.
class AudioListener : public Component {
 public:
  /// How far to the side (world units) a sound is panned fully to one ear.
  float panWidth = 1.0f;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform::audio
