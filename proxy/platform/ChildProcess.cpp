#include "platform/ChildProcess.h"

#include "platform/ChildTable.h"
#include "platform/CommandLine.h"

#include <Poco/Exception.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// Owns the spawn attributes and file actions for one launch.
class SpawnSetup
{
public:
  SpawnSetup(int inputFd, int outputFd, int errorFd)
  {
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
    posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
    // Sockets and other pipes of the proxy are not all close-on-exec: leave the child only its three.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaultSignals;
    sigemptyset(&defaultSignals);
    sigaddset(&defaultSignals, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaultSignals);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }

  ~SpawnSetup()
  {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }

  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

pid_t spawnProgram(
    const std::vector<std::string>& arguments, const std::string& programText, int inputFd, int outputFd, int errorFd)
{
  if (arguments.empty() || arguments[0].empty()) throw Poco::SystemException("Cannot launch process", programText);

  std::vector<char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  SpawnSetup setup(inputFd, outputFd, errorFd);
  pid_t pid = 0;
  // glibc reports a failed exec (a missing program, no permission) as the call's result.
  const int error = ::posix_spawnp(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
  if (error != 0) throw Poco::SystemException("Cannot launch process", programText);
  return pid;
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
    return spawnProgram(
        arguments, programText, inputPipe.readHandle(), outputPipe.writeHandle(), errorPipe.writeHandle());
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
