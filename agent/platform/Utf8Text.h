#pragma once
// Text that comes from the system (file names, process names, environment, request lines) as
// bytes that should be UTF-8 but are not promised to be.

#include <juce_core/juce_core.h>

#include <string>

namespace brevlan {

// The bytes up to the first NUL as text. Every byte that does not belong to a well-formed UTF-8
// sequence becomes U+FFFD, so the text always holds valid UTF-8 and the JSON writer never meets a
// byte it would misread (a stray continuation byte would otherwise end the text early).
juce::String textFromSystem(const char* bytes);

// The same for a byte string that may hold NULs; the text ends at the first one.
juce::String textFromSystem(const std::string& bytes);

}  // namespace brevlan
