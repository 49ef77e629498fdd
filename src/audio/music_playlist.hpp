#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "audio/music_pieces.hpp"
#include "audio/music_score.hpp"
#include "platform/audio/audio_clip.hpp"

namespace audio {

/// One entry of the music's playlist: a title for the log, and how its clip is made (a piece
/// composed, a file decoded). `make` runs on a worker thread, touches nothing but its own data, and
/// returns the clip named `clipName`, or nullptr with the reason in `error`.
struct MusicTrack {
  using Maker = std::function<std::shared_ptr<const platform::audio::AudioClip>(const std::string& clipName,
                                                                                std::string& error)>;
  std::string title;
  Maker make;
};

/// The game's three composed pieces, in the playlist's order ("Dusk", "Monsoon", "Harbour Lights").
[[nodiscard]] std::vector<MusicTrack> ComposedTracks(int sampleRate = kMusicSampleRate);

/// The player's own music: every regular file of `folder` whose name ends in ".ogg" or ".wav" (in any
/// case), sorted by name. The name is used only as a path inside the folder; a folder that is missing
/// gives none, one that cannot be read says so in the log once and gives none. Nothing is read yet:
/// a file is decoded when its turn comes, and brought to stereo at the game's rate (the shape the
/// sound device plays without a copy).
[[nodiscard]] std::vector<MusicTrack> FolderTracks(const std::filesystem::path& folder);

/// The playlist the music plays: its tracks' clips, each made when it is next wanted and let go when it
/// is no longer, so a start-up never waits for the music and at most two pieces are held at a time
/// (a piece is some 25 MB of samples). It lives as an engine service across the scene's reloads;
/// `MusicScript` asks it for clips, all on the main thread.
///
/// A clip is made on a worker thread (`Making::kOnWorker`): while it is being made the playlist says
/// so and the music waits, silent. Tests make them at once on the calling thread (`kAtOnce`). A track
/// that cannot be made (a damaged or unreadable file) is said once in the log and skipped from then on.
class MusicPlaylist {
 public:
  enum class Making { kOnWorker, kAtOnce };
  enum class State { kNotMade, kMaking, kReady, kFailed };

  /// `clips` is where a made clip is put for the audio sources to play by name; `seed` seeds the
  /// playlist's own random source for the first piece (never the engine's shared generator, so
  /// that starting the music changes no match).
  MusicPlaylist(platform::audio::ClipLibrary& clips, std::vector<MusicTrack> tracks, uint64_t seed,
                Making making = Making::kOnWorker);
  /// Waits for the workers still making a clip.
  ~MusicPlaylist();
  MusicPlaylist(const MusicPlaylist&) = delete;
  MusicPlaylist& operator=(const MusicPlaylist&) = delete;

  [[nodiscard]] size_t Count() const { return entries_.size(); }
  [[nodiscard]] const std::string& Title(size_t index) const { return entries_.at(index)->title; }
  /// The name under which track `index`'s clip is in the clip library once it is made: "music:N",
  /// from nothing the track's title or file name says.
  [[nodiscard]] const std::string& ClipName(size_t index) const { return entries_.at(index)->clipName; }
  /// Every track's clip name, in order.
  [[nodiscard]] std::vector<std::string> ClipNames() const;

  /// Starts making track `index`'s clip unless it is made, being made or failed (out of range: ignored).
  void Prepare(size_t index);
  /// Where track `index` stands. Never waits: a worker that has finished hands its clip to the clip
  /// library here (or its failure to the log).
  [[nodiscard]] State Poll(size_t index);
  /// Lets go of every made clip but those of `keep` (a voice playing one holds it to its end).
  void KeepOnly(const std::vector<size_t>& keep);

  /// The first piece's index before the first step: −1, 0, 1 or 2, each a quarter of the time.
  [[nodiscard]] int DrawStartCount() { return random_.Below(-1, 3); }

 private:
  struct Entry {
    std::string title;
    std::string clipName;
    MusicTrack::Maker make;
    State state = State::kNotMade;
    std::future<std::shared_ptr<const platform::audio::AudioClip>> worker;
    std::string error;  // written by the worker, read once it has finished
  };
  void Finish(Entry& entry, std::shared_ptr<const platform::audio::AudioClip> clip);

  platform::audio::ClipLibrary& clips_;
  std::vector<std::unique_ptr<Entry>> entries_;
  MusicRandom random_;
  Making making_;
};

}  // namespace audio
