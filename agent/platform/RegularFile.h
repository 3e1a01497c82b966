#pragma once
// Read access to a file's content, granted only to regular files.

#include <juce_core/juce_core.h>

#include <cstdio>
#include <memory>

namespace brevlan {

// An open regular file. A FIFO, a device or a socket is never opened for reading (a FIFO without
// a writer would block the agent's only thread), and neither is anything that cannot be read: the
// object is then not open.
class RegularFile {
public:
  explicit RegularFile(const juce::String& path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // True when the path named a regular file and it is open.
  bool isOpen() const { return descriptor >= 0; }

  // The open file descriptor, -1 when not open.
  int fd() const { return descriptor; }

  // The file's size in bytes when it was opened.
  juce::int64 size() const { return bytes; }

  // How much a stream reads of the file at a time.
  enum class Reading {
    parts,  // a header or a few bytes: the C library's own small buffer
    whole,  // the whole file, as a decoder does: a large buffer, for fewer reads of the system
  };

  // A buffered stream over the file (made on first use, owned by this object), or null. The first
  // call's reading sets the buffer.
  std::FILE* stream(Reading reading = Reading::parts);

private:
  int descriptor = -1;
  juce::int64 bytes = 0;
  std::FILE* buffered = nullptr;
  std::unique_ptr<char[]> readBuffer;  // the stream's, released after it is closed
};

}  // namespace brevlan
