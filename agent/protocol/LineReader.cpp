/*
 * Splits a descriptor's bytes into lines through one 64 KiB buffer. fill refills it whenever
 * position reaches filled, and readLine appends across refills until a line feed completes the
 * line. The ended flag is sticky, so no read follows an end or a failure.
 */
#include "protocol/LineReader.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace brevlan {

namespace {
constexpr char endOfInput = 0x1A;
}

LineReader::LineReader(int fd, size_t maxLineBytes) : fd(fd), maxLineBytes(maxLineBytes) {}

bool LineReader::fill()
{
  if (ended)
    return false;
  for (;;) {
    // An interrupted read is retried; end of file and any other error both end the input.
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

LineReader::Outcome LineReader::readLine(std::string& line)
{
  line.clear();
  // One byte more than the bound is kept, for a carriage return before the line feed.
  const size_t kept = maxLineBytes + 1;
  bool tooLong = false;
  for (;;) {
    if (position == filled && !fill())
      return Outcome::ended;
    const char* const start = buffer + position;
    const size_t available = filled - position;
    const char* const feed = static_cast<const char*>(std::memchr(start, '\n', available));
    const char* const stop = static_cast<const char*>(std::memchr(start, endOfInput, available));
    // A 0x1A before the next line feed ends the input and discards the partial line, including
    // bytes gathered from earlier chunks.
    if (stop != nullptr && (feed == nullptr || stop < feed)) {
      ended = true;
      position = filled;
      line.clear();
      return Outcome::ended;
    }
    const size_t length = feed != nullptr ? static_cast<size_t>(feed - start) : available;
    if (!tooLong && line.size() + length > kept) {
      tooLong = true;
      std::string().swap(line);
    }
    if (!tooLong)
      line.append(start, length);
    position += length;
    // No line feed was found in this chunk, so position now equals filled and the next pass
    // refills.
    if (feed == nullptr)
      continue;
    ++position;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    // With a bound of 4, "abcd\r\n" keeps five bytes and has four left after the carriage return
    // goes, so it is delivered. "abcde\n" also keeps five bytes but fails here.
    if (tooLong || line.size() > maxLineBytes) {
      std::string().swap(line);
      return Outcome::tooLong;
    }
    return Outcome::line;
  }
}

}  // namespace brevlan
