#pragma once
// The one character-set detector of the run, made by the entry point around the command loop.

#include <uchardet/uchardet.h>

namespace brevlan {

// Makes the detector every `charset` request uses and returns it; call once before the first request.
uchardet_t createCharsetDetector();

// Frees the detector; call once after the last request.
void releaseCharsetDetector();

}  // namespace brevlan
