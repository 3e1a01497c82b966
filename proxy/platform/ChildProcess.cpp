#include "platform/ChildProcess.h"

#include "platform/ChildTable.h"
#include "platform/CommandLine.h"
#include "platform/LauncherThread.h"

#include <Poco/Exception.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The paths to try for a program, as a PATH search finds it: the name itself when it holds a
// slash, else the name in each folder of PATH in order (an empty entry is the current folder).
std::vector<std::string> programCandidates(const std::string& program)
{
  if (program.find('/') != std::string::npos) return {program};
  const char* const path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "/bin:/usr/bin";
  std::vector<std::string> candidates;
  std::size_t begin = 0;
  for (;;)
  {
    const std::size_t end = folders.find(':', begin);
    const std::string folder = folders.substr(begin, end - begin);
    candidates.push_back(folder.empty() ? program : folder + "/" + program);
    if (end == std::string::npos) return candidates;
    begin = end + 1;
  }
}

std::vector<char*> pointersTo(const std::vector<std::string>& texts)
{
  std::vector<char*> pointers;
  for (const std::string& text : texts)
    pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Between fork and exec only async-signal-safe calls: the proxy has other threads, whose locks
// the child's copy may hold. Any failure goes to the status pipe as an errno value.
[[noreturn]] void becomeProgram(const std::vector<char*>& candidates,
                                char* const* argv,
                                pid_t parent,
                                int inputFd,
                                int outputFd,
                                int errorFd,
                                int statusFd)
{
  int error = 0;
  // Killed with the proxy, however it ends; a parent gone before this call has been missed.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
    error = errno;
  else if (::getppid() != parent)
    error = ESRCH;
  ::setpgid(0, 0);
  sigset_t noSignals;
  sigemptyset(&noSignals);
  ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
  struct sigaction defaultAction = {};
  defaultAction.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &defaultAction, nullptr);
  if (error == 0 && (::dup2(inputFd, 0) < 0 || ::dup2(outputFd, 1) < 0 || ::dup2(errorFd, 2) < 0)) error = errno;
  // Sockets and other pipes of the proxy are not all close-on-exec: leave the child only its three.
  // The status pipe stays open until the exec succeeds.
  if (error == 0 && ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) error = errno;
  for (std::size_t i = 0; error == 0 && candidates[i] != nullptr; ++i)
  {
    ::execve(candidates[i], argv, environ);
    // A later folder of PATH may hold the program; the last failure is the one reported.
    if (candidates[i + 1] == nullptr) error = errno;
  }
  while (::write(statusFd, &error, sizeof error) < 0 && errno == EINTR)
  {}
  ::_exit(127);
}

// Whether the child's exec succeeded: its status pipe closed without a word.
bool execSucceeded(int statusFd)
{
  int error = 0;
  ssize_t count = 0;
  while ((count = ::read(statusFd, &error, sizeof error)) < 0 && errno == EINTR)
  {}
  return count == 0;
}

pid_t spawnProgram(
    const std::vector<std::string>& arguments, const std::string& programText, int inputFd, int outputFd, int errorFd)
{
  if (arguments.empty() || arguments[0].empty()) throw Poco::SystemException("Cannot launch process", programText);
  const std::vector<std::string> candidates = programCandidates(arguments[0]);
  const std::vector<char*> candidatePointers = pointersTo(candidates);
  const std::vector<char*> argv = pointersTo(arguments);

  int status[2];
  if (::pipe2(status, O_CLOEXEC) != 0) throw Poco::SystemException("Cannot launch process", programText);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) becomeProgram(candidatePointers, argv.data(), parent, inputFd, outputFd, errorFd, status[1]);
  ::close(status[1]);
  const bool started = pid > 0 && execSucceeded(status[0]);
  ::close(status[0]);
  if (started) return pid;
  if (pid > 0)
  {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
    {}
  }
  throw Poco::SystemException("Cannot launch process", programText);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& commandLine,
                           const std::string& programText,
                           Poco::Pipe& inputPipe,
                           Poco::Pipe& outputPipe,
                           Poco::Pipe& errorPipe)
    : ChildProcess(splitCommandLine(commandLine), programText, inputPipe, outputPipe, errorPipe)
{}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::string& programText,
                           Poco::Pipe& inputPipe,
                           Poco::Pipe& outputPipe,
                           Poco::Pipe& errorPipe)
    : _pid(0), _inputPipe(inputPipe), _outputPipe(outputPipe)
{
  _pid = ChildTable::instance().add([&] {
    return LauncherThread::instance().run([&] {
      return spawnProgram(
          arguments, programText, inputPipe.readHandle(), outputPipe.writeHandle(), errorPipe.writeHandle());
    });
  });
  inputPipe.close(Poco::Pipe::CLOSE_READ);
  outputPipe.close(Poco::Pipe::CLOSE_WRITE);
  errorPipe.close(Poco::Pipe::CLOSE_WRITE);
}

ChildProcess::~ChildProcess()
{
  _inputPipe.close();
  if (isRunning()) killGroup();
  // Whatever the child wrote and nobody read is discarded; a killed writer needs no draining.
  _outputPipe.close();
  ChildTable::instance().reap(_pid);
}

pid_t ChildProcess::id() const
{
  return _pid;
}

bool ChildProcess::isRunning() const
{
  siginfo_t info;
  std::memset(&info, 0, sizeof info);
  if (::waitid(P_PID, static_cast<id_t>(_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  return info.si_pid == 0;
}

void ChildProcess::waitForExit() const
{
  siginfo_t info;
  while (::waitid(P_PID, static_cast<id_t>(_pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR)
  {}
}

void ChildProcess::killGroup() const
{
  // The child is not reaped yet, so its id (and group id) cannot belong to anyone else.
  ::kill(-_pid, SIGKILL);
  ::kill(_pid, SIGKILL);
}
