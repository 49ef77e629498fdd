#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_clip.hpp"

namespace platform::audio {

/// Reads an Ogg Vorbis (.ogg, through stb_vorbis) or WAV (.wav, through SDL) file into a clip named
/// `name`. Returns nullptr with the reason in `error` for a file that is missing, damaged, of
/// another kind, or with more than two channels.
[[nodiscard]] std::shared_ptr<const AudioClip> LoadClipFile(const std::string& path, const std::string& name,
                                                            std::string& error);

}  // namespace platform::audio
