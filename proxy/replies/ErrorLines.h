#pragma once

#include <cstddef>
#include <string>

// A child's error output, split into the lines that are echoed on the proxy's standard output.

class ErrorLines
/// Splits error output into lines as it arrives and echoes each one worth showing: not empty and
/// holding none of the noise texts. A line longer than maxLine bytes is echoed in pieces of
/// maxLine bytes, each as a line of its own, so that memory stays bounded and every byte is looked
/// at once however long a line grows (progress updates joined by carriage returns make one line).
{
public:
  static constexpr std::size_t maxLine = 8192;

  void add(const char* data, std::size_t size);
  /// Takes the next bytes of the error output and echoes every line they complete.

  void finish();
  /// The error output has ended: echoes a last line that has no line feed.

private:
  void echoPending();

  std::string _pending;
};
