#pragma once
// What the fake_transcoder helper program writes and reports, for tests to compare against.

#include <sys/types.h>
#include <string>
#include <vector>

namespace testsupport {

std::string fakeTranscoderPattern(std::size_t size, std::size_t offset = 0);
// The bytes that "out=N" writes: byte i is i % 251.

std::string fakeTranscoderLetters(std::size_t size);
// The bytes that "errlong=N" writes: byte i is 'a' + i % 26.

struct FakeTranscoderReport {
  pid_t pid = 0;
  std::vector<std::string> argv;
  std::vector<int> fds;  // descriptors open in it, in the order /proc lists them
};

bool readFakeTranscoderReport(const std::string& path, FakeTranscoderReport& report);
// Reads the file that "report=PATH" wrote; false while it does not exist yet.

bool waitForFakeTranscoderReport(const std::string& path, FakeTranscoderReport& report, int timeoutMilliseconds);
// Polls for the report file until it appears or the deadline passes.

bool processExists(pid_t pid);
// True while pid names a process, a zombie included.

bool waitForProcessGone(pid_t pid, int timeoutMilliseconds);
// Waits until no process has the id (it was reaped), or the deadline passes.

void makeReleaseFifo(const std::string& path);
// Creates the FIFO that a "wait=PATH" action waits on; throws std::runtime_error when it cannot.

bool releaseFakeTranscoder(const std::string& fifo, int timeoutMilliseconds);
// Lets a program waiting in "wait=PATH" go on: waits until it has opened the FIFO, then closes
// the writing end. False when it did not open the FIFO in time.

}  // namespace testsupport
