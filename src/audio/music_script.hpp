#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/core/component.hpp"
#include "platform/core/registry.hpp"
#include "platform/core/routine.hpp"

namespace platform {
class Scene;
}

namespace audio {

class GameCanvasScript;
class MusicPlaylist;

/// The background music, an endless playlist. When it first becomes active it draws the index it
/// starts after (−1 to 2), sets its source to the stored "MusicVolume" and the sound effects' level
/// "ClickSound" to ("SoundVolume" − 1) × 40 dB, then once a second of game time (so never while
/// paused) starts the next clip of the list when none is playing, wrapping at the end.
///
/// The clips come from the engine's `MusicPlaylist` service, which makes each when it is next
/// wanted, on a worker: a clip that is not made yet keeps the music waiting, silent, and a second
/// later it tries again; a track that cannot be made is passed over. Without the service (the
/// simulator, the tests that hear only the table) the list is empty and no music plays; the volume
/// and the effects' level are set all the same.
class MusicScript : public platform::Component {
 public:
  /// Seconds of game time between two looks at the source.
  static constexpr float kCheckSeconds = 1.0f;
  /// The effects' level at start-up: this many decibels per unit of "SoundVolume" under 1.
  static constexpr float kStartDecibelsPerUnit = 40.0f;
  /// The mixer's parameter that is the sound effects' level.
  static constexpr const char* kEffectsParameter = "ClickSound";

  /// The playlist's clip names (filled from the playlist service when the script first starts).
  std::vector<std::string> audioClips;
  /// The index of the clip started last; drawn when the script first becomes active.
  int count = 2;
  /// The object's own audio source (found on the object at start when not set).
  platform::Ref<platform::audio::AudioSource> audioSource;
  /// The mixer whose "ClickSound" is the effects' level (the engine's, found at start).
  platform::audio::Mixer* master = nullptr;

  /// "ClickSound" at start-up for a stored "SoundVolume" of `soundVolume`.
  [[nodiscard]] static float StartEffectsDecibels(float soundVolume) {
    return (soundVolume - 1.0f) * kStartDecibelsPerUnit;
  }

 protected:
  void Start() override;

 private:
  platform::Routine CheckMusic();
  /// Starts the clip at `count` if it is made; passes over the tracks that cannot be made.
  void PlayNext(bool advance);

  MusicPlaylist* playlist_ = nullptr;
  /// The clip at `count` was wanted and is still being made.
  bool waiting_ = false;
};

/// The music's object in `scene`: "Music", with its audio source in the "Music" group and a
/// `MusicScript`; `canvas` fades it on the way back to the menu.
platform::Object& AddMusic(platform::Scene& scene, GameCanvasScript& canvas);

}  // namespace audio
