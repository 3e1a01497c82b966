/*
 * Adapts a raw descriptor to juce::OutputStream. Each write goes through writeAll, so partial and
 * interrupted writes are carried on until every byte is out.
 */
#include "protocol/HandleOutputStream.h"

#include "platform/WriteAll.h"

namespace brevlan::io {

HandleOutputStream::HandleOutputStream(int fd) : fd(fd) {}

void HandleOutputStream::flush() {}

bool HandleOutputStream::setPosition(juce::int64)
{
  return false;
}

juce::int64 HandleOutputStream::getPosition()
{
  return 0;
}

bool HandleOutputStream::write(const void* data, size_t size)
{
  return writeAll(fd, data, size);
}

}  // namespace brevlan::io
