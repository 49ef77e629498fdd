#pragma once

#include <optional>

namespace record {

/// The sound effects' level ("ClickSound", in decibels) for the settings screen's sound slider at
/// `volume` (0 to 1): 20 dB a unit below full, so 1 is 0 dB, 0.5 is -10 dB and a value just above 0
/// nearly -20 dB; 0 is silence (-80 dB). A negative value, or one that is not a number, gives
/// nothing: the level is left as it is.
[[nodiscard]] std::optional<float> SoundSliderDecibels(float volume);

}  // namespace record
