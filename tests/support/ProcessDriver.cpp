#include "ProcessDriver.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

// A pipe whose both ends close on exec, so concurrently started programs never inherit them.
struct PipeEnds
{
  int read = -1;
  int write = -1;

  PipeEnds()
  {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
      throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    read = fds[0];
    write = fds[1];
  }
  ~PipeEnds()
  {
    closeEnd(read);
    closeEnd(write);
  }
  static void closeEnd(int& fd)
  {
    if (fd >= 0)
      ::close(fd);
    fd = -1;
  }
  int release(int& fd)
  {
    const int released = fd;
    fd = -1;
    return released;
  }
};

std::vector<std::string> mergedEnvironment(const ProcessDriver::Environment& extraEnv)
{
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry; ++entry)
  {
    const std::string text(*entry);
    const auto equals = text.find('=');
    if (equals != std::string::npos)
      variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : extraEnv)
  {
    if (value.empty())
      variables.erase(name);
    else
      variables[name] = value;
  }
  std::vector<std::string> merged;
  for (const auto& [name, value] : variables)
    merged.push_back(name + "=" + value);
  return merged;
}

std::vector<char*> pointers(std::vector<std::string>& texts)
{
  std::vector<char*> result;
  for (std::string& text : texts)
    result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

ProcessDriver::ProcessDriver(const std::string& program, const std::vector<std::string>& args, const Environment& extraEnv)
{
  // Writing to a program that has ended must fail the write, not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  PipeEnds input;
  PipeEnds output;
  PipeEnds errors;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input.read, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors.write, STDERR_FILENO);
  std::vector<std::string> argTexts{program};
  argTexts.insert(argTexts.end(), args.begin(), args.end());
  std::vector<std::string> envTexts = mergedEnvironment(extraEnv);
  std::vector<char*> argv = pointers(argTexts);
  std::vector<char*> envp = pointers(envTexts);
  // The program starts with the signal handling it would have on its own, so a test sees it die of
  // SIGPIPE if it does not guard against that itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const int rc = ::posix_spawn(&_pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
  _stdin = input.release(input.write);
  _stdout.fd = output.release(output.read);
  _stderr.fd = errors.release(errors.read);
  ::fcntl(_stdout.fd, F_SETFL, O_NONBLOCK);
  ::fcntl(_stderr.fd, F_SETFL, O_NONBLOCK);
}

ProcessDriver::~ProcessDriver()
{
  closeStdin();
  if (!_exitCode)
  {
    ::kill(_pid, SIGKILL);
    reap(0);
  }
  PipeEnds::closeEnd(_stdout.fd);
  PipeEnds::closeEnd(_stderr.fd);
}

pid_t ProcessDriver::pid() const
{
  return _pid;
}

bool ProcessDriver::write(const std::string& bytes)
{
  std::size_t written = 0;
  while (written < bytes.size())
  {
    if (_stdin < 0)
      return false;
    const ssize_t n = ::write(_stdin, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

void ProcessDriver::closeStdin()
{
  PipeEnds::closeEnd(_stdin);
}

std::optional<std::string> ProcessDriver::readLine(Deadline deadline)
{
  return takeLine(_stdout, deadline);
}

std::optional<std::string> ProcessDriver::readErrorLine(Deadline deadline)
{
  return takeLine(_stderr, deadline);
}

std::string ProcessDriver::readAllOutput(Deadline deadline)
{
  return takeAll(_stdout, deadline);
}

std::string ProcessDriver::readAllErrors(Deadline deadline)
{
  return takeAll(_stderr, deadline);
}

std::optional<int> ProcessDriver::wait(Deadline deadline)
{
  for (;;)
  {
    reap(WNOHANG);
    if (_exitCode || Clock::now() >= deadline)
      return _exitCode;
    // Keep the pipes drained meanwhile; once both ended, look again shortly.
    const Deadline slice = std::min(deadline, deadlineIn(std::chrono::milliseconds(20)));
    if (!pump(slice))
      ::poll(nullptr, 0, millisecondsLeft(slice));
  }
}

bool ProcessDriver::pump(Deadline deadline)
{
  pollfd fds[2];
  Stream* streams[2];
  nfds_t count = 0;
  for (Stream* stream : {&_stdout, &_stderr})
  {
    if (stream->ended())
      continue;
    fds[count] = {stream->fd, POLLIN, 0};
    streams[count++] = stream;
  }
  if (count == 0)
    return false;
  const int ready = ::poll(fds, count, millisecondsLeft(deadline));
  if (ready <= 0)
    return false;
  for (nfds_t i = 0; i < count; ++i)
  {
    if (fds[i].revents == 0)
      continue;
    char block[4096];
    const ssize_t n = ::read(fds[i].fd, block, sizeof block);
    if (n > 0)
      streams[i]->buffer.append(block, static_cast<std::size_t>(n));
    else if (n == 0 || (errno != EAGAIN && errno != EINTR))
      PipeEnds::closeEnd(streams[i]->fd);
  }
  return true;
}

std::optional<std::string> ProcessDriver::takeLine(Stream& stream, Deadline deadline)
{
  for (;;)
  {
    const auto end = stream.buffer.find('\n');
    if (end != std::string::npos)
    {
      std::string line = stream.buffer.substr(0, end);
      stream.buffer.erase(0, end + 1);
      return line;
    }
    if (stream.ended() && !stream.buffer.empty())
      return std::exchange(stream.buffer, std::string());
    if (stream.ended() || Clock::now() >= deadline)
      return std::nullopt;
    pump(deadline);
  }
}

std::string ProcessDriver::takeAll(Stream& stream, Deadline deadline)
{
  while (!stream.ended() && Clock::now() < deadline)
    pump(deadline);
  return std::exchange(stream.buffer, std::string());
}

void ProcessDriver::reap(int options)
{
  if (_exitCode)
    return;
  int status = 0;
  pid_t rc;
  do
    rc = ::waitpid(_pid, &status, options);
  while (rc < 0 && errno == EINTR);
  if (rc != _pid)
    return;
  _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testsupport
