#pragma once
// The system-call filter of a process that decodes untrusted files: an allow-list of the calls
// decoding makes, with their arguments checked where a call could reach beyond the process.

#include <juce_core/juce_core.h>

namespace brevlan {

// Loads the filter for this process and all its threads: the calls listed in SystemCallFilter.cpp
// pass, `channel` being the one socket it may send on and receive from; any other call fails with
// EPERM, except the new way of starting threads (clone3, whose arguments a filter cannot read),
// which fails as a call the kernel does not have, so that the C library starts threads the older
// way; a call made through another architecture's numbers ends the process. Also sets no-new-
// privileges. Fails, naming the step, when the filter cannot be built or loaded.
juce::Result loadSystemCallFilter(int channel);

}  // namespace brevlan
