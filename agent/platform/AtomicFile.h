#pragma once
// Writing a whole file so that it appears complete or not at all.

#include <juce_core/juce_core.h>

namespace brevlan {

// Writes the bytes to a new file beside the target and renames it over the target only when every
// byte was written and the file was closed without error. On failure the new file is removed and
// the target is left as it was. Returns true when the target now holds the bytes.
bool replaceFileContent(const juce::String& target, const void* data, size_t size);

}  // namespace brevlan
