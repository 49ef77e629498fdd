// The audio source holds state only; the mixer reads it. This unit gives the module its library and
// checks that the header stands on its own.
#include "platform/audio/audio_source.hpp"
