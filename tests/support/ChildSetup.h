#pragma once
// What a test says about a child process it starts: the program and its arguments, the changes to
// the environment, the working folder, what each of its standard descriptors is, and how long it
// has to end when the test stops it (its input closed, then SIGTERM, then SIGKILL).

#include "EnvironmentChanges.h"

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

// What one of the child's descriptors 0-2 is.
struct ChildStream {
  enum class Kind { nullDevice, pipe, file, descriptor, inherited };

  Kind kind = Kind::nullDevice;
  std::string path;  // file
  int fd = -1;       // descriptor

  // /dev/null.
  static ChildStream nullDevice() { return {}; }
  // A pipe whose other end the test holds (TestProcess::pipe).
  static ChildStream pipe() { return {Kind::pipe, {}, -1}; }
  // The file at `path`: read as input; appended to as output, created when missing.
  static ChildStream file(const std::string& path) { return {Kind::file, path, -1}; }
  // A copy of descriptor `fd` as the child has it by then: one the test holds (a pseudo-terminal,
  // a pipe of its own), or a standard descriptor set up before (descriptor(1) as stderr: the same
  // as stdout).
  static ChildStream descriptor(int fd) { return {Kind::descriptor, {}, fd}; }
  // Whatever the test process has there itself.
  static ChildStream inherited() { return {Kind::inherited, {}, -1}; }
};

struct ChildSetup {
  // argv[0] is the program: a path, or a name looked up on PATH.
  std::vector<std::string> argv;
  EnvironmentChanges environment;
  // The working folder; empty: the test's own.
  std::string folder;
  // stdin, stdout and stderr.
  std::array<ChildStream, 3> streams;
  // How long the child has to end by itself once the test has closed its input, before SIGTERM:
  // zero for a program whose parent does not stop it through its input. A program stopped by the
  // end of its input whose SIGTERM is a sudden death (its default) needs it, else its own
  // children outlive it.
  std::chrono::milliseconds inputGrace{0};
  // How long the child has after SIGTERM before SIGKILL when the test stops it: a program ends
  // its own children and cleans up after itself (its lock files, its sockets) in that time.
  std::chrono::milliseconds stopGrace{std::chrono::seconds(10)};
};

}  // namespace testsupport
