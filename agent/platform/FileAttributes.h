#pragma once
// The attributes of a file-system entry as the agent reports them: Windows attribute bits, size
// and times, read from the entry's status (following symbolic links).

#include <juce_core/juce_core.h>

namespace brevlan {

// Attribute bits, with the values the media server knows from Windows.
namespace fileattr {
constexpr int readOnly = 0x1;  // the owner may not write
constexpr int hidden = 0x2;    // the name starts with a dot
constexpr int directory = 0x10;
constexpr int normal = 0x80;  // a file with none of the other bits
}  // namespace fileattr

struct FileAttributes {
  int attributes = 0;             // fileattr bits
  juce::int64 size = 0;           // bytes; 0 for folders and special files
  juce::int64 creationTime = 0;   // ms since 1970 UTC: birth time, else last status change
  juce::int64 lastWriteTime = 0;  // ms since 1970 UTC
};

// Reads the entry's attributes; false when it does not exist or cannot be examined.
bool readFileAttributes(const juce::String& path, FileAttributes& out);

}  // namespace brevlan
