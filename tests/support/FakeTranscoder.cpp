/*
 * Gives tests the byte patterns the helper program writes, reads the JSON report it leaves,
 * releases it from a FIFO wait, and tells whether a process id is still in use. Each waiting
 * function polls through waitUntil until its check passes or the timeout ends.
 */
#include "FakeTranscoder.h"
#include "WaitUntil.h"

#include <Poco/JSON/Parser.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

std::string fakeTranscoderPattern(std::size_t size, std::size_t offset)
{
  std::string bytes(size, '\0');
  // Bytes repeat with a period of 251: size 3 at offset 250 gives 250, 0, 1.
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((offset + i) % 251);
  return bytes;
}

std::string fakeTranscoderLetters(std::size_t size)
{
  std::string letters(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    letters[i] = static_cast<char>('a' + i % 26);
  return letters;
}

bool readFakeTranscoderReport(const std::string& path, FakeTranscoderReport& report)
{
  std::ifstream in(path);
  // Only a file that cannot be opened returns false; what happens with bad contents is left to
  // Poco.
  if (!in)
    return false;
  std::stringstream text;
  text << in.rdbuf();
  Poco::JSON::Parser parser;
  const Poco::JSON::Object::Ptr object = parser.parse(text.str()).extract<Poco::JSON::Object::Ptr>();
  report.pid = object->getValue<int>("pid");
  // Cleared first, so a read retried by waitForFakeTranscoderReport does not append to an earlier
  // one.
  report.argv.clear();
  const Poco::JSON::Array::Ptr argv = object->getArray("argv");
  for (std::size_t i = 0; i < argv->size(); ++i)
    report.argv.push_back(argv->getElement<std::string>(static_cast<unsigned>(i)));
  report.fds.clear();
  const Poco::JSON::Array::Ptr fds = object->getArray("fds");
  for (std::size_t i = 0; i < fds->size(); ++i)
    report.fds.push_back(fds->getElement<int>(static_cast<unsigned>(i)));
  return true;
}

bool waitForFakeTranscoderReport(const std::string& path, FakeTranscoderReport& report, int timeoutMilliseconds)
{
  return waitUntil([&] { return readFakeTranscoderReport(path, report); },
                   std::chrono::milliseconds(timeoutMilliseconds));
}

void makeReleaseFifo(const std::string& path)
{
  if (::mkfifo(path.c_str(), 0600) != 0)
    throw std::runtime_error("cannot create FIFO " + path);
}

bool releaseFakeTranscoder(const std::string& fifo, int timeoutMilliseconds)
{
  // A FIFO opened without blocking for writing fails until its reader is there.
  int fd = -1;
  const bool opened = waitUntil(
      [&] {
        // A failed attempt returns -1 and leaves nothing open; the one that succeeds leaves fd
        // open to be closed below.
        fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return fd >= 0;
      },
      std::chrono::milliseconds(timeoutMilliseconds));
  if (opened)
    ::close(fd);
  return opened;
}

bool processExists(pid_t pid)
{
  // Signal 0 only checks; EPERM means the process is there but may not be signalled, so it counts
  // as existing.
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool waitForProcessGone(pid_t pid, int timeoutMilliseconds)
{
  return waitUntil([&] { return !processExists(pid); }, std::chrono::milliseconds(timeoutMilliseconds));
}

}  // namespace testsupport
