/*
 * Gathers writes in a memory stream and hands them to the target in one write when the next write
 * would pass bufferLimit, at flush, or ahead of an oversized write, so the target gets bytes in
 * the order they were written.
 */
#include "protocol/BufferedOutputStream.h"

namespace brevlan::io {

BufferedOutputStream::BufferedOutputStream(juce::OutputStream& target) : target(target), buffer(bufferLimit + 1) {}

void BufferedOutputStream::passOn()
{
  if (buffer.getDataSize() == 0)
    return;
  // A failed pass-on loses the bytes; the next reply goes out as usual.
  target.write(buffer.getData(), buffer.getDataSize());
  buffer.reset();
}

void BufferedOutputStream::flush()
{
  passOn();
  target.flush();
}

bool BufferedOutputStream::setPosition(juce::int64 position)
{
  return target.setPosition(position);
}

juce::int64 BufferedOutputStream::getPosition()
{
  return target.getPosition();
}

bool BufferedOutputStream::write(const void* data, size_t size)
{
  // The buffered bytes go out first to keep their order: 100 buffered bytes, then a 5000-byte
  // write, reach the target as 100 bytes, then 5000.
  if (size > bufferLimit) {
    passOn();
    return target.write(data, size);
  }
  if (buffer.getDataSize() + size > bufferLimit)
    passOn();
  return buffer.write(data, size);
}

bool BufferedOutputStream::writeByte(char byte)
{
  if (buffer.getDataSize() + 1 > bufferLimit)
    passOn();
  return buffer.writeByte(byte);
}

size_t BufferedOutputStream::bufferedSize() const
{
  return buffer.getDataSize();
}

}  // namespace brevlan::io
