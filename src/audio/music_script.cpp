#include "audio/music_script.hpp"

#include <random>

#include "audio/game_canvas_script.hpp"
#include "audio/music_playlist.hpp"
#include "audio/music_score.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"
#include "record/pref_keys.hpp"
#include "record/setting_values.hpp"

namespace audio {

namespace {

/// The start index when no playlist draws it: the music's own random source, seeded once per run.
int OwnStartCount() {
  static MusicRandom random(std::random_device{}());
  return random.Below(-1, 3);
}

}  // namespace

void MusicScript::Start() {
  platform::Engine& engine = GetEngine();
  master = engine.FindService<platform::audio::Mixer>();
  playlist_ = engine.FindService<MusicPlaylist>();
  if (audioSource.Get() == nullptr) {
    if (auto* own = GetObject().GetComponent<platform::audio::AudioSource>())
      audioSource = own->SelfRef<platform::audio::AudioSource>();
  }
  if (playlist_ != nullptr && audioClips.empty())
    audioClips = playlist_->ClipNames();
  count = playlist_ != nullptr ? playlist_->DrawStartCount() : OwnStartCount();
  const platform::Prefs* prefs = engine.FindService<platform::Prefs>();
  if (platform::audio::AudioSource* source = audioSource.Get()) {
    source->volume = prefs != nullptr
                         ? record::SettingWithin(*prefs, record::kMusicVolume, 0.0f, 1.0f, "the music")
                         : record::kMusicVolume.defaultValue;
  }
  if (master != nullptr) {
    const float soundVolume =
        prefs != nullptr ? record::SoundVolume(*prefs) : record::kSoundVolume.defaultValue;
    master->SetFloat(kEffectsParameter, StartEffectsDecibels(soundVolume));
  }
  // The first clip is made while the first second passes.
  if (playlist_ != nullptr && !audioClips.empty()) {
    const int first = count + 1 >= static_cast<int>(audioClips.size()) ? 0 : count + 1;
    playlist_->Prepare(static_cast<size_t>(first));
  }
  StartRoutine(CheckMusic());
}

platform::Routine MusicScript::CheckMusic() {
  for (;;) {
    co_await platform::Seconds(kCheckSeconds);
    const platform::audio::AudioSource* source = audioSource.Get();
    if (source != nullptr && !source->IsPlaying())
      PlayNext(!waiting_);
  }
}

void MusicScript::PlayNext(bool advance) {
  platform::audio::AudioSource* source = audioSource.Get();
  const auto clipCount = static_cast<int>(audioClips.size());
  if (source == nullptr || clipCount == 0)
    return;
  using State = MusicPlaylist::State;
  const bool managed = playlist_ != nullptr && playlist_->Count() == audioClips.size();
  for (int tried = 0; tried < clipCount; ++tried) {
    if (advance) {
      count += 1;
      if (count >= clipCount)
        count = 0;
    }
    advance = true;
    const auto index = static_cast<size_t>(count);
    State state = State::kFailed;
    if (managed) {
      playlist_->Prepare(index);
      state = playlist_->Poll(index);
    } else if (master != nullptr && master->Clips().Has(audioClips[index])) {
      state = State::kReady;
    }
    if (state == State::kMaking) {
      waiting_ = true;  // tried again a second later, at the same place in the list
      return;
    }
    if (state != State::kReady)
      continue;
    waiting_ = false;
    source->clip = audioClips[index];
    source->Play();
    if (managed) {
      // The next clip is made while this one plays; the others are let go.
      const size_t next = (index + 1) % audioClips.size();
      playlist_->Prepare(next);
      playlist_->KeepOnly({index, next});
    }
    return;
  }
  waiting_ = false;  // nothing in the list can be played
}

platform::Object& AddMusic(platform::Scene& scene, GameCanvasScript& canvas) {
  platform::Object& music = scene.CreateObject("Music");
  auto& source = music.AddComponent<platform::audio::AudioSource>();
  source.mixerGroup = "Music";
  music.AddComponent<MusicScript>().audioSource = source.SelfRef<platform::audio::AudioSource>();
  canvas.music = music.SelfRef();
  return music;
}

}  // namespace audio
