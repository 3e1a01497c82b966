#pragma once
// Writing a whole file so that it appears complete or not at all.

#include <juce_core/juce_core.h>

namespace brevlan {

// Puts the bytes in the target file. A new target is written as a new file beside it and renamed
// into place only when every byte was written and the file was closed without error; on failure
// that file is removed and nothing is left at the target. An existing regular file is replaced the
// same way by a file given its owner and mode; when that cannot be done (the folder takes no new
// file, or the owner cannot be given) and the target may be written, it is overwritten in place.
// A target that is neither a regular file nor a symbolic link (a FIFO, a device, a socket, a
// folder) is refused and left alone; a symbolic link is replaced, never written through. Returns
// true when the target now holds the bytes.
bool replaceFileContent(const juce::String& target, const void* data, size_t size);

}  // namespace brevlan
