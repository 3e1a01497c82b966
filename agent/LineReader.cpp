/*
 * Reads up to 4096 bytes at a time into a buffer and splits them into lines; once input ends
 * through end of file, a read error or a 0x1A byte, every later call returns false.
 */
#include "LineReader.h"

#include <cerrno>
#include <unistd.h>

namespace brevlan {

namespace {
constexpr char endOfInput = 0x1A;
}

LineReader::LineReader(int fd) : fd(fd) {}

bool LineReader::fill()
{
  if (ended)
    return false;
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0) {
      ended = true;
      return false;
    }
    position = 0;
    filled = static_cast<size_t>(count);
    return true;
  }
}

bool LineReader::readLine(std::string& line)
{
  line.clear();
  for (;;) {
    if (position == filled && !fill())
      return false;
    const char c = buffer[position++];
    if (c == endOfInput) {
      ended = true;
      // Dropping the rest of the buffer means no byte after 0x1A is ever delivered.
      position = filled;
      return false;
    }
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      return true;
    }
    line += c;
  }
}

}  // namespace brevlan
