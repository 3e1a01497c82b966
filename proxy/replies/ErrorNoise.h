#pragma once

#include <string>

// Transcoders write progress and diagnostics to their standard error; a few well-known lines are
// noise that nobody reading the proxy's output needs.

extern const char* const errorNoiseTexts[14];
/// Texts whose presence in a line (compared byte for byte) keeps the line from being echoed.

bool isErrorNoise(const std::string& line);
/// True when the line contains any of errorNoiseTexts.
