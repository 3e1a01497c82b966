// A stand-in for a transcoder: runs its arguments as actions, in order.
//   report=PATH    writes {"pid": <pid>, "argv": [...]} to PATH (whole, by rename)
//   err=TEXT       writes TEXT and a line feed to standard error
//   errraw=TEXT    writes TEXT to standard error as it is
//   errlong=N      writes N letters to standard error without a line feed (byte i is 'a' + i % 26)
//   out=N          writes N bytes of the pattern (byte i is i % 251) to standard output
//   outtext=TEXT   writes TEXT to standard output
//   closeout       closes standard output
//   flood          writes the pattern to standard output until a write fails
//   hang           waits without writing until killed (gives up after 300 seconds)
//   wait=PATH      opens the FIFO at PATH and waits until its writer has closed it, so that a test
//                  decides when the program goes on
//   exit=CODE      ends with that exit code
//   helper=PATH    starts a process in its own process group that keeps no standard stream open
//                  and waits (300 seconds at most); writes that process's id to PATH
//   errholder=PATH starts a process outside its group that keeps only standard error open and
//                  waits (300 seconds at most); writes that process's id to PATH
// Unknown arguments are ignored, so the program can stand behind any command line.

#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool writeAll(int fd, const char* data, std::size_t size)
{
  while (size > 0) {
    const ssize_t count = ::write(fd, data, size);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      return false;
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

[[noreturn]] void hang()
{
  ::alarm(300);
  for (;;)
    ::pause();
}

bool writePattern(unsigned long long count, unsigned long long& offset)
{
  std::vector<char> block(65536);
  while (count > 0) {
    const std::size_t size = count < block.size() ? static_cast<std::size_t>(count) : block.size();
    for (std::size_t i = 0; i < size; ++i)
      block[i] = static_cast<char>((offset + i) % 251);
    if (!writeAll(1, block.data(), size))
      return false;
    offset += size;
    count -= size;
  }
  return true;
}

void writeLetters(unsigned long long count)
{
  std::vector<char> block(26 * 2521);
  for (std::size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<char>('a' + i % 26);
  while (count > 0) {
    const std::size_t size = count < block.size() ? static_cast<std::size_t>(count) : block.size();
    if (!writeAll(2, block.data(), size))
      return;
    count -= size;
  }
}

Poco::JSON::Array::Ptr openDescriptors()
{
  Poco::JSON::Array::Ptr fds = new Poco::JSON::Array;
  DIR* folder = ::opendir("/proc/self/fd");
  if (!folder)
    return fds;
  const int own = ::dirfd(folder);
  while (const dirent* entry = ::readdir(folder)) {
    if (entry->d_name[0] == '.')
      continue;
    const int fd = std::atoi(entry->d_name);
    if (fd != own)
      fds->add(fd);
  }
  ::closedir(folder);
  return fds;
}

void waitForRelease(const std::string& fifo)
{
  ::alarm(300);
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return;
  char ignored[64];
  for (;;) {
    const ssize_t count = ::read(fd, ignored, sizeof ignored);
    if (count == 0 || (count < 0 && errno != EINTR))
      break;
  }
  ::alarm(0);
  ::close(fd);
}

void startHelper(const std::string& path)
{
  const pid_t pid = ::fork();
  if (pid != 0) {
    std::ofstream(path) << pid;
    return;
  }
  ::close(0);
  ::close(1);
  ::close(2);
  hang();
}

void startErrorHolder(const std::string& path)
{
  const pid_t pid = ::fork();
  if (pid != 0) {
    std::ofstream(path) << pid;
    return;
  }
  ::setsid();
  ::close(0);
  ::close(1);
  hang();
}

void report(const std::string& path, int argc, char** argv)
{
  Poco::JSON::Array::Ptr arguments = new Poco::JSON::Array;
  for (int i = 0; i < argc; ++i)
    arguments->add(std::string(argv[i]));
  Poco::JSON::Object object;
  object.set("pid", static_cast<int>(::getpid()));
  object.set("argv", arguments);
  object.set("fds", openDescriptors());
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary);
    object.stringify(out);
  }
  std::rename(temporary.c_str(), path.c_str());
}

bool startsWith(const std::string& text, const std::string& prefix, std::string& rest)
{
  if (text.compare(0, prefix.size(), prefix) != 0)
    return false;
  rest = text.substr(prefix.size());
  return true;
}

}  // namespace

int main(int argc, char** argv)
{
  unsigned long long offset = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string action = argv[i];
    std::string value;
    if (startsWith(action, "report=", value))
      report(value, argc, argv);
    else if (startsWith(action, "err=", value))
      writeAll(2, (value + "\n").data(), value.size() + 1);
    else if (startsWith(action, "errraw=", value))
      writeAll(2, value.data(), value.size());
    else if (startsWith(action, "errlong=", value))
      writeLetters(std::stoull(value));
    else if (startsWith(action, "out=", value)) {
      if (!writePattern(std::stoull(value), offset))
        return 1;
    } else if (startsWith(action, "outtext=", value)) {
      if (!writeAll(1, value.data(), value.size()))
        return 1;
    } else if (action == "closeout")
      ::close(1);
    else if (action == "flood") {
      while (writePattern(65536, offset)) {
      }
      return 1;
    } else if (action == "hang")
      hang();
    else if (startsWith(action, "wait=", value))
      waitForRelease(value);
    else if (startsWith(action, "errholder=", value))
      startErrorHolder(value);
    else if (startsWith(action, "helper=", value))
      startHelper(value);
    else if (startsWith(action, "exit=", value))
      return std::atoi(value.c_str());
  }
  return 0;
}
