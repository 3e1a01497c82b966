#pragma once
// The icon the desktop shows for a file: its content type (GIO), the type's icon names, and the
// largest PNG of the first of those names that the icon themes (Adwaita, hicolor) hold.

#include <juce_core/juce_core.h>

namespace brevlan::shell {

// The icon names for the entry, most specific first; empty when the entry does not exist.
juce::StringArray fileIconNames(const juce::String& path);

// The largest PNG file of the first name found in the icon themes; empty when none is there.
juce::String largestIconFile(const juce::StringArray& names);

}  // namespace brevlan::shell
