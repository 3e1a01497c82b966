#pragma once

#include <ostream>
#include <string>

// Error lines of every running child go to the proxy's standard output, which the parent reads.

class ErrorEcho
/// Writes the error lines of children to one output, each line whole.
{
public:
  static void writeLine(const std::string& line);
  /// Writes the line and a line feed to standard output as one piece and flushes it, so that
  /// lines of concurrent streams never interleave.

  static void setOutput(std::ostream& output);
  /// Sends the lines to another stream (tests); standard output by default.
};
