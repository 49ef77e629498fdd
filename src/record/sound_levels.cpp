#include "record/sound_levels.hpp"

namespace record {

std::optional<float> SoundSliderDecibels(float volume) {
  if (volume > 0.0f)
    return (volume - 1.0f) * 20.0f;
  if (volume == 0.0f)
    return -80.0f;
  return std::nullopt;  // below 0, or NaN (every comparison above was false)
}

}  // namespace record
