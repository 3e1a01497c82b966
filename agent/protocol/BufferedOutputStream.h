#pragma once
// An output stream that gathers up to 4095 bytes in memory in front of another stream.

#include <juce_core/juce_core.h>

namespace brevlan::io {

// Keeps small writes in memory and passes them on in one piece when the buffer would pass 4095
// bytes or at `flush`; a write larger than that goes straight to the target after the buffered
// bytes. The target is not owned.
class BufferedOutputStream : public juce::OutputStream {
public:
  // The most bytes the buffer ever holds.
  static constexpr size_t bufferLimit = 4095;

  explicit BufferedOutputStream(juce::OutputStream& target);

  // Passes the buffered bytes on, then flushes the target.
  void flush() override;

  // Forwarded to the target; buffered bytes are not passed on first.
  bool setPosition(juce::int64 position) override;

  // The target's position; buffered bytes are not counted.
  juce::int64 getPosition() override;

  // Buffers the bytes, passing the buffer on first when they would not fit.
  bool write(const void* data, size_t size) override;

  // Buffers one byte, passing the buffer on first when it is full.
  bool writeByte(char byte) override;

  // Bytes buffered and not yet passed on.
  size_t bufferedSize() const;

private:
  void passOn();

  juce::OutputStream& target;
  juce::MemoryOutputStream buffer;
};

}  // namespace brevlan::io
