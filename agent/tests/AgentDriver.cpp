#include "AgentDriver.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace agenttest {
namespace {

constexpr std::chrono::milliseconds patience{30000};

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

// A pseudo-terminal: its master side for the test, its slave side for the agent.
struct Terminal {
  testsupport::UniqueFd master;
  testsupport::UniqueFd slave;
};

Terminal openTerminal()
{
  termios settings = plainLineTerminal();
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, &settings, nullptr) != 0)
    throw std::runtime_error("openpty failed");
  Terminal terminal{testsupport::UniqueFd(master), testsupport::UniqueFd(slave)};
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  return terminal;
}

}  // namespace

AgentDriver::AgentDriver()
{
  Terminal pty = openTerminal();  // the slave side closes here once the agent has its copies
  testsupport::ChildSetup setup;
  setup.argv = {BREVLAN_AGENT_EXE};
  // Standard error stays off the terminal, whose bytes the tests compare.
  setup.streams = {testsupport::ChildStream::descriptor(pty.slave.get()),
                   testsupport::ChildStream::descriptor(pty.slave.get()), testsupport::ChildStream::pipe()};
  agent.emplace(setup);
  input = testsupport::UniqueFd(::fcntl(pty.master.get(), F_DUPFD_CLOEXEC, 0));
  output = std::move(pty.master);
}

void AgentDriver::send(const std::string& bytes)
{
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t count = ::write(input.get(), bytes.data() + sent, bytes.size() - sent);
    if (count < 0 && errno == EINTR)
      continue;
    ASSERT_GT(count, 0) << "writing to the agent failed: " << std::strerror(errno);
    sent += static_cast<size_t>(count);
  }
}

void AgentDriver::closeInput()
{
  send("\x04");
}

bool AgentDriver::readMore(std::string& into, testsupport::Deadline deadline)
{
  pollfd readable{output.get(), POLLIN, 0};
  const int ready = ::poll(&readable, 1, testsupport::millisecondsLeft(deadline));
  if (ready <= 0) {
    ADD_FAILURE() << "no output from the agent within the deadline";
    return false;
  }
  char buffer[65536];
  const ssize_t count = ::read(output.get(), buffer, sizeof buffer);
  if (count <= 0)  // end of output (a terminal reports EIO once the agent is gone)
    return false;
  into.append(buffer, static_cast<size_t>(count));
  return true;
}

std::string AgentDriver::readUntil(const std::string& end)
{
  const testsupport::Deadline deadline = testsupport::deadlineIn(patience);
  for (;;) {
    const size_t found = pending.find(end);
    if (found != std::string::npos) {
      const std::string text = pending.substr(0, found + end.size());
      pending.erase(0, found + end.size());
      return text;
    }
    if (!readMore(pending, deadline)) {
      std::string text;
      text.swap(pending);
      return text;
    }
  }
}

int AgentDriver::waitForExit()
{
  const std::optional<int> status = agent->wait(testsupport::deadlineIn(patience));
  if (!status) {
    ADD_FAILURE() << "the agent did not end within the deadline";
    return -1;
  }
  return *status;
}

}  // namespace agenttest
