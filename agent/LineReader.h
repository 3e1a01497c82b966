#pragma once
// Reads request lines from a file descriptor the way a text-mode console stream delivers them.

#include <cstddef>
#include <string>

namespace brevlan {

// Lines end at a line feed; a carriage return right before it is removed, one anywhere else
// stays. A byte 0x1A ends the input where it stands. A last line without a line feed, and the
// line a 0x1A cuts off, are never delivered.
class LineReader {
public:
  explicit LineReader(int fd);

  // The next line, without its ending; false at the end of the input or when reading fails.
  bool readLine(std::string& line);

private:
  bool fill();

  const int fd;
  bool ended = false;
  char buffer[4096];
  size_t position = 0;
  size_t filled = 0;
};

}  // namespace brevlan
