#include "platform/audio/clip_files.hpp"

#include <SDL.h>
#include <stb_vorbis.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace platform::audio {

namespace {

std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

std::shared_ptr<const AudioClip> LoadVorbis(const std::string& path, const std::string& name,
                                            std::string& error) {
  int channels = 0;
  int rate = 0;
  short* decoded = nullptr;
  const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &decoded);
  if (frames < 0 || decoded == nullptr) {
    error = path + " is not an Ogg Vorbis file that can be read";
    return nullptr;
  }
  std::span<const int16_t> samples(decoded,
                                   static_cast<size_t>(frames) * static_cast<size_t>(std::max(channels, 0)));
  std::string why;
  auto clip = ClipFromPcm16(name, samples, rate, channels, &why);
  std::free(decoded);
  if (clip == nullptr)
    error = path + ": " + why;
  return clip;
}

std::shared_ptr<const AudioClip> LoadWave(const std::string& path, const std::string& name,
                                          std::string& error) {
  SDL_AudioSpec shape{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV(path.c_str(), &shape, &buffer, &length) == nullptr) {
    error = path + " is not a WAV file that can be read: " + SDL_GetError();
    return nullptr;
  }
  std::shared_ptr<const AudioClip> clip;
  if (shape.channels != 1 && shape.channels != 2) {
    error = path + " has " + std::to_string(shape.channels) + " channels; music files have 1 or 2";
  } else {
    // Converted by SDL to 32-bit float at the file's own rate.
    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, shape.format, shape.channels, shape.freq, AUDIO_F32SYS, shape.channels,
                          shape.freq) < 0) {
      error = path + ": " + SDL_GetError();
    } else {
      std::vector<Uint8> work(static_cast<size_t>(length) *
                              static_cast<size_t>(std::max(convert.len_mult, 1)));
      std::copy(buffer, buffer + length, work.begin());
      convert.buf = work.data();
      convert.len = static_cast<int>(length);
      if (convert.needed != 0 && SDL_ConvertAudio(&convert) != 0) {
        error = path + ": " + SDL_GetError();
      } else {
        const int bytes = convert.needed != 0 ? convert.len_cvt : static_cast<int>(length);
        std::vector<float> samples(static_cast<size_t>(bytes) / sizeof(float));
        std::copy_n(work.data(), samples.size() * sizeof(float), reinterpret_cast<Uint8*>(samples.data()));
        std::string why;
        clip = ClipFromPcm(name, std::move(samples), shape.freq, shape.channels, &why);
        if (clip == nullptr)
          error = path + ": " + why;
      }
    }
  }
  SDL_FreeWAV(buffer);
  return clip;
}

}  // namespace

std::shared_ptr<const AudioClip> LoadClipFile(const std::string& path, const std::string& name,
                                              std::string& error) {
  const std::string extension = LowerExtension(path);
  if (extension == ".ogg")
    return LoadVorbis(path, name, error);
  if (extension == ".wav")
    return LoadWave(path, name, error);
  error = path + " is neither .ogg nor .wav";
  return nullptr;
}

}  // namespace platform::audio
