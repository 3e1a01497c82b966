#pragma once
// A read-only mapping of a whole file into memory.

#include <juce_core/juce_core.h>

namespace brevlan {

// Maps the whole of a regular file at construction and unmaps it at destruction. Only regular
// files are mapped: a FIFO or a device never blocks the agent. An empty file cannot be mapped.
class FileMapping {
public:
  explicit FileMapping(const juce::String& path);
  ~FileMapping();
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;

  juce::int64 size = 0;        // file size in bytes
  const void* view = nullptr;  // start of the read-only view, null when not mapped
  bool mapped = false;         // true once the view exists
  int file = -1;               // the open file, -1 when opening failed
};

}  // namespace brevlan
