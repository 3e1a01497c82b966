#pragma once
// Reads request lines from a file descriptor the way a text-mode console stream delivers them.

#include <cstddef>
#include <string>

namespace brevlan {

// Lines end at a line feed; a carriage return right before it is removed, one anywhere else
// stays. A byte 0x1A ends the input where it stands. A last line without a line feed, and the
// line a 0x1A cuts off, are never delivered. A line longer than the bound is never held whole:
// its bytes past the bound are read and dropped, and it is reported as too long.
class LineReader {
public:
  // The longest line delivered, in bytes without its ending: 64 MiB.
  static constexpr size_t defaultMaxLineBytes = size_t(64) << 20;

  explicit LineReader(int fd, size_t maxLineBytes = defaultMaxLineBytes);

  enum class Outcome {
    line,     // `line` holds the next line, without its ending
    tooLong,  // the next line was longer than the bound; `line` is empty
    ended,    // the input ended, or reading failed
  };

  Outcome readLine(std::string& line);

private:
  bool fill();

  const int fd;
  const size_t maxLineBytes;
  bool ended = false;
  char buffer[65536];
  size_t position = 0;
  size_t filled = 0;
};

}  // namespace brevlan
