#include "TestProcess.h"

#include "SessionLeftovers.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Debian's C library declares the process descriptor calls without C linkage for C++, so they are
// made as system calls.
int openProcess(pid_t pid)
{
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

void sendSignal(int processFd, int number)
{
  ::syscall(SYS_pidfd_send_signal, processFd, number, nullptr, 0);
}

std::runtime_error systemError(const std::string& what, int error)
{
  return std::runtime_error(what + ": " + std::strerror(error));
}

// The file actions posix_spawn runs in the child, in order.
class FileActions {
public:
  FileActions() { posix_spawn_file_actions_init(&_actions); }
  ~FileActions() { posix_spawn_file_actions_destroy(&_actions); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;

  void duplicate(int fd, int childFd) { check(posix_spawn_file_actions_adddup2(&_actions, fd, childFd)); }
  void open(int childFd, const std::string& path, int flags)
  {
    check(posix_spawn_file_actions_addopen(&_actions, childFd, path.c_str(), flags, 0600));
  }
  void closeFrom(int fd) { check(posix_spawn_file_actions_addclosefrom_np(&_actions, fd)); }
  void changeFolder(const std::string& folder)
  {
    check(posix_spawn_file_actions_addchdir_np(&_actions, folder.c_str()));
  }
  const posix_spawn_file_actions_t* get() const { return &_actions; }

private:
  static void check(int error)
  {
    if (error != 0)
      throw systemError("posix_spawn_file_actions", error);
  }
  posix_spawn_file_actions_t _actions;
};

// Every signal at its default disposition and none blocked, as after an ordinary parent's exec:
// the test process may ignore SIGPIPE or SIGINT, or block signals in the calling thread. And a
// session of its own, which is what the child's own children join.
class SpawnAttributes {
public:
  SpawnAttributes()
  {
    posix_spawnattr_init(&_attributes);
    sigset_t set;
    sigfillset(&set);
    posix_spawnattr_setsigdefault(&_attributes, &set);
    sigemptyset(&set);
    posix_spawnattr_setsigmask(&_attributes, &set);
    posix_spawnattr_setflags(&_attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&_attributes); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &_attributes; }

private:
  posix_spawnattr_t _attributes;
};

// A pipe whose ends close on exec, so programs other tests start meanwhile never inherit them.
std::array<UniqueFd, 2> makePipe()
{
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    throw systemError("pipe2", errno);
  return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

// Adds what makes the child's descriptor `childFd` the stream; for a pipe, the child's end goes to
// `childEnd` and the test's end is returned.
UniqueFd connect(FileActions& actions, const ChildStream& stream, int childFd, UniqueFd& childEnd)
{
  const bool input = childFd == 0;
  switch (stream.kind) {
    case ChildStream::Kind::nullDevice: actions.open(childFd, "/dev/null", input ? O_RDONLY : O_WRONLY); break;
    case ChildStream::Kind::file:
      actions.open(childFd, stream.path, input ? O_RDONLY : O_WRONLY | O_CREAT | O_APPEND);
      break;
    case ChildStream::Kind::descriptor: actions.duplicate(stream.fd, childFd); break;
    case ChildStream::Kind::inherited: break;
    case ChildStream::Kind::pipe: {
      auto [readEnd, writeEnd] = makePipe();
      childEnd = std::move(input ? readEnd : writeEnd);
      actions.duplicate(childEnd.get(), childFd);
      return std::move(input ? writeEnd : readEnd);
    }
  }
  return UniqueFd();
}

std::vector<char*> pointers(std::vector<std::string>& texts)
{
  std::vector<char*> result;
  for (std::string& text : texts)
    result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// How long what a stopped child started has to follow it.
constexpr std::chrono::seconds leftoverPatience(10);

}  // namespace

TestProcess::TestProcess(const ChildSetup& setup)
    : _program(setup.argv.empty() ? "" : setup.argv[0]), _inputGrace(setup.inputGrace), _stopGrace(setup.stopGrace)
{
  if (setup.argv.empty())
    throw std::invalid_argument("a child needs a program");
  FileActions actions;
  std::array<UniqueFd, 3> childEnds;  // closed here once the child has its copies
  for (std::size_t childFd = 0; childFd < 3; ++childFd)
    _pipes[childFd] = connect(actions, setup.streams[childFd], static_cast<int>(childFd), childEnds[childFd]);
  // Descriptors some library opened without close-on-exec stay in the test process.
  actions.closeFrom(3);
  if (!setup.folder.empty())
    actions.changeFolder(setup.folder);
  if (_pipes[0].valid()) {
    // Writing to a child that has ended must fail the write, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
  }
  SpawnAttributes attributes;
  std::vector<std::string> argumentTexts = setup.argv;
  std::vector<std::string> environmentTexts = changedEnvironment(setup.environment);
  const std::vector<char*> argv = pointers(argumentTexts);
  const std::vector<char*> envp = pointers(environmentTexts);
  const int failure = ::posix_spawnp(&_pid, argv[0], actions.get(), attributes.get(), argv.data(), envp.data());
  if (failure != 0)
    throw systemError("cannot start " + setup.argv[0], failure);
  watch();
}

TestProcess::TestProcess(const std::function<int()>& body) : _program("a forked test body")
{
  _pid = ::fork();
  if (_pid < 0)
    throw systemError("fork", errno);
  if (_pid == 0) {
    ::setsid();
    int code = 255;
    try {
      code = body();
    } catch (...) {
    }
    // No exit handlers, no flushing of the test process's buffers twice.
    ::_exit(code);
  }
  watch();
}

void TestProcess::watch()
{
  _pidfd = UniqueFd(openProcess(_pid));
  if (_pidfd.valid())
    return;
  const int error = errno;
  ::kill(_pid, SIGKILL);
  ::waitpid(_pid, nullptr, 0);
  throw systemError("pidfd_open", error);
}

TestProcess::~TestProcess()
{
  stop();
  expectSessionEnds(_pid, _program, deadlineIn(leftoverPatience));
}

void TestProcess::stop()
{
  _pipes[0].reset();
  awaitEnd(deadlineIn(_inputGrace));
  signal(SIGTERM);
  awaitEnd(deadlineIn(_stopGrace));
  signal(SIGKILL);
  if (_status || _reapedElsewhere)
    return;
  pid_t rc;
  do
    rc = ::waitpid(_pid, nullptr, 0);
  while (rc < 0 && errno == EINTR);
}

std::optional<int> TestProcess::wait(Deadline deadline)
{
  if (!awaitEnd(deadline))
    return std::nullopt;
  if (_reapedElsewhere)
    throw std::logic_error("the child " + std::to_string(_pid) + " was reaped by someone else");
  return _status;
}

void TestProcess::signal(int number)
{
  // Through the process descriptor: a reused process id never gets the signal.
  if (!_status && !_reapedElsewhere)
    sendSignal(_pidfd.get(), number);
}

bool TestProcess::awaitEnd(Deadline deadline)
{
  while (!reap()) {
    const int left = millisecondsLeft(deadline);
    if (left == 0)
      return false;
    pollfd ended{_pidfd.get(), POLLIN, 0};
    ::poll(&ended, 1, left);
  }
  return true;
}

// Whether the child has ended and been reaped (here or, wrongly, elsewhere).
bool TestProcess::reap()
{
  if (_status || _reapedElsewhere)
    return true;
  int status = 0;
  pid_t rc;
  do
    rc = ::waitpid(_pid, &status, WNOHANG);
  while (rc < 0 && errno == EINTR);
  if (rc == _pid)
    _status = status;
  else if (rc < 0 && errno == ECHILD)
    _reapedElsewhere = true;
  return _status || _reapedElsewhere;
}

int exitCodeOf(int status)
{
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testsupport
