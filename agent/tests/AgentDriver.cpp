#include "AgentDriver.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace agenttest {
namespace {

constexpr int deadlineMs = 30000;

void closeOnExec(int fd)
{
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

void closeFd(int& fd)
{
  if (fd >= 0)
    ::close(fd);
  fd = -1;
}

// A line-mode terminal that passes bytes as they are: no echo, no signals from control keys,
// no translation of carriage returns or line feeds.
termios plainLineTerminal()
{
  termios settings{};
  settings.c_iflag = 0;
  settings.c_oflag = 0;
  settings.c_cflag = CS8 | CREAD;
  settings.c_lflag = ICANON;
  settings.c_cc[VEOF] = 4;
  settings.c_cc[VMIN] = 1;
  cfsetispeed(&settings, B38400);
  cfsetospeed(&settings, B38400);
  return settings;
}

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe()
  {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe failed");
    read = ends[0];
    write = ends[1];
  }
};

}  // namespace

AgentDriver::AgentDriver(Connection connection, const std::vector<std::string>& arguments)
    : terminal(connection == Connection::terminal)
{
  // A test whose agent has gone should fail on the write, not die of it.
  std::signal(SIGPIPE, SIG_IGN);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int childIn = -1;
  int childOut = -1;
  Pipe errorPipe;
  if (terminal) {
    termios settings = plainLineTerminal();
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, &settings, nullptr) != 0)
      throw std::runtime_error("openpty failed");
    closeOnExec(master);
    closeOnExec(slave);
    input = output = master;
    childIn = childOut = slave;
  } else {
    Pipe in;
    Pipe out;
    input = in.write;
    output = out.read;
    childIn = in.read;
    childOut = out.write;
  }
  errors = errorPipe.read;
  posix_spawn_file_actions_adddup2(&actions, childIn, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, childOut, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errorPipe.write, STDERR_FILENO);

  std::vector<std::string> words{BREVLAN_AGENT_EXE};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  // The agent starts with the signal dispositions a parent normally hands over, not with the
  // test's own ignored SIGPIPE.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const int failure =
      ::posix_spawn(&pid, BREVLAN_AGENT_EXE, &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);

  ::close(childIn);
  if (childOut != childIn)
    ::close(childOut);
  ::close(errorPipe.write);
  if (failure != 0)
    throw std::runtime_error("cannot start " BREVLAN_AGENT_EXE);
}

AgentDriver::~AgentDriver()
{
  if (input == output)
    output = -1;
  closeFd(input);
  closeFd(output);
  closeFd(errors);
  if (pid > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
}

void AgentDriver::send(const std::string& bytes)
{
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t count = ::write(input, bytes.data() + sent, bytes.size() - sent);
    if (count < 0 && errno == EINTR)
      continue;
    ASSERT_GT(count, 0) << "writing to the agent failed: " << std::strerror(errno);
    sent += static_cast<size_t>(count);
  }
}

void AgentDriver::closeInput()
{
  if (terminal) {
    send("\x04");
    return;
  }
  closeFd(input);
}

void AgentDriver::closeOutput()
{
  if (!terminal)
    closeFd(output);
}

bool AgentDriver::readMore(std::string& into)
{
  pollfd readable{output, POLLIN, 0};
  const int ready = ::poll(&readable, 1, deadlineMs);
  if (ready <= 0) {
    ADD_FAILURE() << "no output from the agent within the deadline";
    return false;
  }
  char buffer[65536];
  const ssize_t count = ::read(output, buffer, sizeof buffer);
  if (count <= 0)  // end of output (a terminal reports EIO once the agent is gone)
    return false;
  into.append(buffer, static_cast<size_t>(count));
  return true;
}

std::string AgentDriver::readUntil(const std::string& end)
{
  for (;;) {
    const size_t found = pending.find(end);
    if (found != std::string::npos) {
      const std::string text = pending.substr(0, found + end.size());
      pending.erase(0, found + end.size());
      return text;
    }
    if (!readMore(pending)) {
      std::string text;
      text.swap(pending);
      return text;
    }
  }
}

std::string AgentDriver::readLine()
{
  std::string line = readUntil("\n");
  if (!line.empty() && line.back() == '\n')
    line.pop_back();
  return line;
}

int AgentDriver::waitForExit()
{
  const int processFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (processFd < 0) {
    ADD_FAILURE() << "pidfd_open failed";
    return -1;
  }
  pollfd ended{processFd, POLLIN, 0};
  const int ready = ::poll(&ended, 1, deadlineMs);
  ::close(processFd);
  if (ready <= 0) {
    ADD_FAILURE() << "the agent did not end within the deadline";
    return -1;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  pid = -1;
  return status;
}

std::string AgentDriver::errorOutput()
{
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(errors, buffer, sizeof buffer);
    if (count <= 0)
      return text;
    text.append(buffer, static_cast<size_t>(count));
  }
}

}  // namespace agenttest
