#pragma once
// Read access to a file's content, granted only to regular files.

#include "platform/FileDescriptor.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <map>
#include <memory>

namespace brevlan {

// The files a process that opens none by name (the decode worker) may read, handed to it open by
// another process, each under the name that process opened it by. While an object of this class
// lives, a RegularFile opens nothing by name: one of a handed name is a copy of the handed file,
// read from its start, and any other is not open. The copies share one position in the file, so
// they are read one after the other, never side by side.
class HandedFiles {
public:
  HandedFiles();
  ~HandedFiles();
  HandedFiles(const HandedFiles&) = delete;
  HandedFiles& operator=(const HandedFiles&) = delete;

  void hand(const juce::String& path, FileDescriptor file);

  // A copy of the file handed under `path`, at its start; not open when none was.
  FileDescriptor copyOf(const juce::String& path) const;

  // The object that lives now, null when none does.
  static const HandedFiles* current();

private:
  std::map<juce::String, FileDescriptor> files_;
};

// An open regular file. A FIFO, a device or a socket is never opened for reading (a FIFO without
// a writer would block the agent's only thread), and neither is anything that cannot be read: the
// object is then not open. While HandedFiles lives, the file is one handed to the process.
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
