#pragma once
// Symbolic links, which stand where Windows has shortcuts.

#include <juce_core/juce_core.h>

namespace brevlan {

// The full path the link at `path` points to (a relative target is taken from the link's folder),
// one step only; empty when `path` is not a symbolic link.
juce::String linkTarget(const juce::String& path);

}  // namespace brevlan
