#pragma once
// An unbuffered output stream over a file descriptor the stream does not own.

#include <juce_core/juce_core.h>

#include <cstddef>

namespace brevlan::io {

// Passes each write straight to the descriptor; never closes it.
class HandleOutputStream : public juce::OutputStream {
public:
  explicit HandleOutputStream(int fd);

  // Nothing to do: the bytes are in the kernel's hands as soon as `write` returns.
  void flush() override;

  // The descriptor is treated as a stream without positions: always false.
  bool setPosition(juce::int64 position) override;

  // Always 0, for the same reason.
  juce::int64 getPosition() override;

  // Writes all the bytes; true when every one of them was written.
  bool write(const void* data, size_t size) override;

private:
  const int fd;
};

}  // namespace brevlan::io
