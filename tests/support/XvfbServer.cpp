#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

extern char** environ;

namespace testsupport {

namespace {

// Xvfb writes the display number it took, and a line feed, once it accepts clients.
std::string readDisplayNumber(int fd)
{
  std::string number;
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 30000) <= 0)
      throw std::runtime_error("Xvfb did not report its display");
    char c = 0;
    if (::read(fd, &c, 1) != 1)
      throw std::runtime_error("Xvfb ended before reporting its display");
    if (c == '\n')
      return number;
    number += c;
  }
}

}  // namespace

XvfbServer::XvfbServer()
{
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // -noreset: a test may start a program again right after the last one left; a server that
  // resets when its last client goes refuses the newcomer meanwhile.
  std::vector<std::string> arguments = {"Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", "1280x800x24"};
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int failure = ::posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (failure != 0) {
    ::close(ends[0]);
    throw std::runtime_error("cannot start Xvfb");
  }
  try {
    name = ":" + readDisplayNumber(ends[0]);
  } catch (...) {
    ::close(ends[0]);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    throw;
  }
  ::close(ends[0]);
}

XvfbServer::~XvfbServer()
{
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace testsupport
