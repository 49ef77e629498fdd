#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace platform::audio {

/// A sound on an object: a clip by name (clips are synthesised at start-up), a volume from 0 to 1,
/// and whether it is playing. The mixer plays what is playing; with no sound device nothing is
/// heard and the state still changes.
class AudioSource : public Component {
 public:
  std::string clip;
  float volume = 1.0f;
  bool loop = false;
  std::string mixerGroup;  // "ClickSound" for the game's effects

  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  [[nodiscard]] bool IsPlaying() const { return playing_; }
  /// The mixer calls this when a clip that does not loop has played to its end.
  void Finished() { playing_ = false; }

 private:
  bool playing_ = false;
};

}  // namespace platform::audio
