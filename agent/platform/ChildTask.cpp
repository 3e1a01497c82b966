#include "ChildTask.h"

#include "FileDescriptor.h"
#include "SystemFiles.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace brevlan {
namespace {

constexpr int taskThrew = 70;

// The address space this process holds now, in bytes: the first figure of /proc/self/statm, in
// pages. 0 when it cannot be read.
std::int64_t addressSpaceInUse()
{
  const std::string statm = readSmallFile("/proc/self/statm");
  return std::strtoll(statm.c_str(), nullptr, 10) * ::sysconf(_SC_PAGESIZE);
}

// A child that has been started; killed if it still runs, and always reaped, when it goes.
class Child {
public:
  explicit Child(pid_t pid) : pid_(pid) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child()
  {
    if (pid_ > 0) {
      kill();
      wait();
    }
  }

  void kill() const { ::kill(pid_, SIGKILL); }

  // Waits for the child's end: its wait status.
  int wait()
  {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }

private:
  pid_t pid_;
};

[[noreturn]] void runChild(const std::function<int(int)>& task, int reportFd)
{
  detachFromAgent(reportFd);
  int code = taskThrew;
  try {
    code = task(reportFd);
  } catch (...) {
  }
  ::_exit(code);
}

// Reads the report until the child closes it by ending, or the deadline passes; false then.
bool readReport(int readEnd, std::chrono::steady_clock::time_point deadline, std::string& report)
{
  char buffer[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return false;
    pollfd watched{readEnd, POLLIN, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR)
      return false;
    if (ready <= 0)
      continue;
    const ssize_t got = ::read(readEnd, buffer, sizeof buffer);
    if (got == 0)
      return true;
    if (got < 0 && errno != EINTR && errno != EAGAIN)
      return false;
    if (got > 0)
      report.append(buffer,
                    static_cast<size_t>(std::min<size_t>(static_cast<size_t>(got), maxReportBytes - report.size())));
  }
}

}  // namespace

void detachFromAgent(int kept)
{
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  if (kept > STDERR_FILENO + 1)
    ::close_range(STDERR_FILENO + 1, static_cast<unsigned>(kept - 1), 0);
  ::close_range(static_cast<unsigned>(std::max(kept, STDERR_FILENO) + 1), ~0u, 0);
  const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nothing < 0) {
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    return;
  }
  ::dup2(nothing, STDIN_FILENO);
  ::dup2(nothing, STDOUT_FILENO);
  ::close(nothing);
}

void boundAddressSpace(std::int64_t added)
{
  rlimit bound{};
  ::getrlimit(RLIMIT_AS, &bound);
  bound.rlim_cur = static_cast<rlim_t>(addressSpaceInUse() + added);
  ::setrlimit(RLIMIT_AS, &bound);
}

void liftAddressSpaceBound()
{
  rlimit bound{};
  ::getrlimit(RLIMIT_AS, &bound);
  bound.rlim_cur = bound.rlim_max;
  ::setrlimit(RLIMIT_AS, &bound);
}

ChildEnd runInChild(const std::function<int(int reportFd)>& task, std::chrono::milliseconds time)
{
  ChildEnd end;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    return end;
  FileDescriptor readEnd(ends[0]);
  FileDescriptor writeEnd(ends[1]);
  const auto deadline = std::chrono::steady_clock::now() + time;
  const pid_t pid = ::fork();
  if (pid < 0)
    return end;
  if (pid == 0) {
    readEnd.reset();
    runChild(task, writeEnd.get());
  }
  Child child(pid);
  // The child holds the only write end now, so the report ends when the child does.
  writeEnd.reset();
  if (!readReport(readEnd.get(), deadline, end.report)) {
    child.kill();
    child.wait();
    return end;
  }
  const int status = child.wait();
  if (WIFEXITED(status))
    end.exitCode = WEXITSTATUS(status);
  return end;
}

}  // namespace brevlan
