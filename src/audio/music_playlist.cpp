#include "audio/music_playlist.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <system_error>

#include "audio/music_pieces.hpp"
#include "platform/audio/clip_files.hpp"

namespace audio {

namespace {

/// A text fit for one line of the log: what is not printable (a file name may hold anything) is '?'.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (std::iscntrl(static_cast<unsigned char>(c)) != 0)
      c = '?';
  }
  return out;
}

bool IsMusicFile(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".ogg" || extension == ".wav";
}

/// A clip in the shape the sound device takes as it is, stereo at the game's rate, so that its start
/// costs the main thread nothing: resampled (linearly) and spread to two channels here, on the worker.
std::shared_ptr<const platform::audio::AudioClip> InTheGamesShape(
    std::shared_ptr<const platform::audio::AudioClip> clip, std::string& error) {
  if (clip == nullptr || (clip->sampleRate == kMusicSampleRate && clip->channels == 2) || clip->Frames() == 0)
    return clip;
  const double ratio = static_cast<double>(clip->sampleRate) / kMusicSampleRate;
  const auto frames = static_cast<size_t>(static_cast<double>(clip->Frames()) / ratio);
  std::vector<float> samples(2 * frames);
  for (size_t i = 0; i < frames; ++i) {
    const double position = static_cast<double>(i) * ratio;
    const auto at = static_cast<size_t>(position);
    const size_t next = std::min(at + 1, clip->Frames() - 1);
    const auto frac = static_cast<float>(position - static_cast<double>(at));
    for (int c = 0; c < 2; ++c)
      samples[2 * i + static_cast<size_t>(c)] = clip->At(at, c) * (1.0f - frac) + clip->At(next, c) * frac;
  }
  return platform::audio::ClipFromPcm(clip->name, std::move(samples), kMusicSampleRate, 2, &error);
}

}  // namespace

std::vector<MusicTrack> ComposedTracks(int sampleRate) {
  std::vector<MusicTrack> tracks;
  for (const MusicPiece& piece : MusicPieces()) {
    MusicScore (*score)() = piece.score;
    tracks.push_back({piece.title, [score, sampleRate](const std::string& clipName, std::string& error) {
                        MusicPcm pcm = RenderMusicScore(score(), sampleRate);
                        if (pcm.samples.empty()) {
                          error = "the piece gave no samples";
                          return std::shared_ptr<const platform::audio::AudioClip>();
                        }
                        return platform::audio::ClipFromPcm(clipName, std::move(pcm.samples), pcm.sampleRate,
                                                            pcm.channels, &error);
                      }});
  }
  return tracks;
}

std::vector<MusicTrack> FolderTracks(const std::filesystem::path& folder) {
  std::error_code code;
  if (!std::filesystem::exists(folder, code))
    return {};
  std::vector<std::filesystem::path> files;
  std::filesystem::directory_iterator it(folder, code);
  for (; !code && it != std::filesystem::directory_iterator(); it.increment(code)) {
    std::error_code kind;
    if (it->is_regular_file(kind) && IsMusicFile(it->path()))
      files.push_back(it->path());
  }
  if (code) {
    spdlog::warn("music: the folder {} cannot be read ({}); only the game's own music plays",
                 Printable(folder.string()), code.message());
    return {};
  }
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
  std::vector<MusicTrack> tracks;
  for (const std::filesystem::path& file : files) {
    tracks.push_back({"the file " + Printable(file.filename().string()) + " of the music folder",
                      [file](const std::string& clipName, std::string& error) {
                        return InTheGamesShape(platform::audio::LoadClipFile(file.string(), clipName, error),
                                               error);
                      }});
  }
  return tracks;
}

MusicPlaylist::MusicPlaylist(platform::audio::ClipLibrary& clips, std::vector<MusicTrack> tracks,
                             uint64_t seed, Making making)
    : clips_(clips), random_(seed), making_(making) {
  for (MusicTrack& track : tracks) {
    auto entry = std::make_unique<Entry>();
    entry->title = std::move(track.title);
    entry->clipName = "music:" + std::to_string(entries_.size());
    entry->make = std::move(track.make);
    entries_.push_back(std::move(entry));
  }
}

MusicPlaylist::~MusicPlaylist() {
  for (auto& entry : entries_) {
    if (entry->worker.valid())
      entry->worker.wait();
  }
}

std::vector<std::string> MusicPlaylist::ClipNames() const {
  std::vector<std::string> names;
  for (const auto& entry : entries_)
    names.push_back(entry->clipName);
  return names;
}

void MusicPlaylist::Prepare(size_t index) {
  if (index >= entries_.size() || entries_[index]->state != State::kNotMade)
    return;
  Entry& entry = *entries_[index];
  entry.error.clear();
  if (making_ == Making::kAtOnce || entry.make == nullptr) {
    std::shared_ptr<const platform::audio::AudioClip> clip;
    try {
      if (entry.make != nullptr)
        clip = entry.make(entry.clipName, entry.error);
    } catch (const std::exception& thrown) {
      entry.error = thrown.what();
    }
    Finish(entry, std::move(clip));
    return;
  }
  try {
    // The worker reads the entry's name and maker and writes its error; the main thread reads the
    // error only once the worker has finished.
    entry.worker =
        std::async(std::launch::async, [&entry] { return entry.make(entry.clipName, entry.error); });
    entry.state = State::kMaking;
  } catch (const std::system_error& thrown) {
    entry.error = std::string("no worker thread: ") + thrown.what();
    Finish(entry, nullptr);
  }
}

MusicPlaylist::State MusicPlaylist::Poll(size_t index) {
  if (index >= entries_.size())
    return State::kFailed;
  Entry& entry = *entries_[index];
  if (entry.state == State::kMaking && entry.worker.valid() &&
      entry.worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    std::shared_ptr<const platform::audio::AudioClip> clip;
    try {
      clip = entry.worker.get();
    } catch (const std::exception& thrown) {
      entry.error = thrown.what();
    }
    Finish(entry, std::move(clip));
  }
  return entry.state;
}

void MusicPlaylist::Finish(Entry& entry, std::shared_ptr<const platform::audio::AudioClip> clip) {
  if (clip == nullptr) {
    entry.state = State::kFailed;
    spdlog::warn("music: {} cannot be played and is left out ({})", entry.title, Printable(entry.error));
    return;
  }
  clips_.Add(std::move(clip));
  entry.state = State::kReady;
}

void MusicPlaylist::KeepOnly(const std::vector<size_t>& keep) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = *entries_[i];
    if (entry.state == State::kReady && std::find(keep.begin(), keep.end(), i) == keep.end()) {
      clips_.Remove(entry.clipName);
      entry.state = State::kNotMade;
    }
  }
}

}  // namespace audio
