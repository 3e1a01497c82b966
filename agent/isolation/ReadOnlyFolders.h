#pragma once
// The file-system half of a decoder's confinement: the kernel's Landlock rules, which limit what a
// process may open by path, whatever the path's spelling or links.

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace brevlan {

// From now on this process opens files and lists folders only under `folders` (a missing one is
// left out), and writes, creates, removes, renames, links or truncates nothing by path anywhere.
// Files it already holds open are not affected. A kernel without Landlock leaves this undone (ok);
// fails, naming the step, when the kernel has it but the rules cannot be set.
juce::Result restrictToReadingIn(const std::vector<std::string>& folders);

}  // namespace brevlan
