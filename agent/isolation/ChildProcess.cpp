#include "isolation/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

extern char** environ;

namespace brevlan {
namespace {

// One of posix_spawn's objects, destroyed with its owner; ok() says whether it was set up whole.
template <typename Object, int (*destroy)(Object*)>
class SpawnObject {
public:
  SpawnObject() = default;
  SpawnObject(const SpawnObject&) = delete;
  SpawnObject& operator=(const SpawnObject&) = delete;
  ~SpawnObject() { destroy(&object_); }

  bool ok() const { return ok_; }
  const Object* get() const { return &object_; }

protected:
  Object object_{};
  bool ok_ = false;
};

// What posix_spawn does in the child before the program starts: standard input and output from
// and to nothing, the channel at its place, every other descriptor but standard error closed.
class SpawnActions : public SpawnObject<posix_spawn_file_actions_t, ::posix_spawn_file_actions_destroy> {
public:
  explicit SpawnActions(int channel)
  {
    ok_ = ::posix_spawn_file_actions_init(&object_) == 0;
    ok_ = ok_ && ::posix_spawn_file_actions_addopen(&object_, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
          ::posix_spawn_file_actions_addopen(&object_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
          ::posix_spawn_file_actions_adddup2(&object_, channel, childChannelFd) == 0 &&
          ::posix_spawn_file_actions_addclosefrom_np(&object_, childChannelFd + 1) == 0;
  }
};

// The child starts a session of its own: it has no controlling terminal, so nothing it does reaches
// the terminal the agent may run in, and no signal from that terminal's keys reaches it.
class SpawnAttributes : public SpawnObject<posix_spawnattr_t, ::posix_spawnattr_destroy> {
public:
  SpawnAttributes()
  {
    ok_ = ::posix_spawnattr_init(&object_) == 0 && ::posix_spawnattr_setflags(&object_, POSIX_SPAWN_SETSID) == 0;
  }
};

// The child's end of the channel at a number other than the one it is moved to: dup2 onto itself
// would keep its close-on-exec flag.
FileDescriptor awayFromChannelFd(FileDescriptor end)
{
  if (end.get() != childChannelFd)
    return end;
  return FileDescriptor(::fcntl(end.get(), F_DUPFD_CLOEXEC, childChannelFd + 1));
}

}  // namespace

std::optional<ChildProcess> ChildProcess::start(const ChildRole& role)
{
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return std::nullopt;
  FileDescriptor agentEnd(ends[0]);
  const FileDescriptor childEnd = awayFromChannelFd(FileDescriptor(ends[1]));
  const SpawnActions actions(childEnd.get());
  const SpawnAttributes attributes;
  if (!childEnd.isOpen() || !actions.ok() || !attributes.ok())
    return std::nullopt;
  // The program file this process runs, even when its path has since been removed or replaced; the
  // child is named as this program was, so that a list of processes says whose it is.
  const char* const program = "/proc/self/exe";
  std::string name = programName();
  std::string roleArgument = role.roleArgument();
  std::string parent = std::to_string(::getpid());
  char* const argv[] = {name.data(), roleArgument.data(), parent.data(), nullptr};
  pid_t pid = -1;
  const int failure = ::posix_spawn(&pid, program, actions.get(), attributes.get(), argv, environ);
  if (failure != 0) {
    errno = failure;
    return std::nullopt;
  }
  return ChildProcess(pid, std::move(agentEnd));
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), channel_(std::move(other.channel_)), status_(other.status_)
{
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
  if (this != &other) {
    end();
    pid_ = std::exchange(other.pid_, -1);
    channel_ = std::move(other.channel_);
    status_ = other.status_;
  }
  return *this;
}

ChildProcess::~ChildProcess()
{
  end();
}

bool ChildProcess::hasEnded()
{
  if (pid_ < 0)
    return true;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_)
    return false;
  status_ = status;
  pid_ = -1;
  return true;
}

int ChildProcess::reap()
{
  if (pid_ < 0)
    return status_;
  while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return status_;
}

int ChildProcess::end()
{
  channel_.reset();
  if (pid_ >= 0)
    ::kill(pid_, SIGKILL);
  return reap();
}

int ChildProcess::waitForEnd()
{
  channel_.reset();
  return reap();
}

void ChildProcess::forget()
{
  channel_.reset();
  pid_ = -1;
}

void ChildProcess::stopSending()
{
  ::shutdown(channel_.get(), SHUT_WR);
}

}  // namespace brevlan
