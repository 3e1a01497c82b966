/*
 * Wraps a TestProcess and keeps the test's ends of its stdin, stdout and stderr pipes. All reads
 * and waits go through pump, which polls the open output pipes and appends whatever arrives to
 * each Stream's buffer. takeLine and takeAll serve lines from those buffers, and wait keeps
 * pumping so output never backs up while the program runs. A Stream counts as ended once its
 * descriptor is closed, on end of file or a read error.
 */
#include "ProcessDriver.h"

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace testsupport {

namespace {

ChildSetup onPipes(const std::string& program, const std::vector<std::string>& args, const EnvironmentChanges& extraEnv)
{
  ChildSetup setup;
  // argv[0] is the program path itself, followed by args.
  setup.argv = {program};
  setup.argv.insert(setup.argv.end(), args.begin(), args.end());
  setup.environment = extraEnv;
  // Index 0, 1 and 2 become stdin, stdout and stderr; the constructor takes each one out with
  // _process.pipe(i).
  setup.streams = {ChildStream::pipe(), ChildStream::pipe(), ChildStream::pipe()};
  return setup;
}

}  // namespace

ProcessDriver::ProcessDriver(const std::string& program, const std::vector<std::string>& args,
                             const EnvironmentChanges& extraEnv)
    : ProcessDriver(onPipes(program, args, extraEnv))
{
}

// _process is declared first, so it is started before the pipe members are moved out of it.
ProcessDriver::ProcessDriver(const ChildSetup& setup)
    : _process(setup),
      _stdin(std::move(_process.pipe(0))),
      _stdout{std::move(_process.pipe(1)), {}},
      _stderr{std::move(_process.pipe(2)), {}}
{
  // Nonblocking reads let pump read once after poll without ever blocking the test; streams that
  // are no pipe are skipped.
  for (const Stream* stream : {&_stdout, &_stderr}) {
    if (!stream->ended())
      ::fcntl(stream->fd.get(), F_SETFL, O_NONBLOCK);
  }
}

ProcessDriver::~ProcessDriver()
{
  // Closing stdin first gives a program that ends at end of file its input grace to exit before
  // any signal.
  closeStdin();
  try {
    if (wait(deadlineIn(_process.inputGrace())))
      return;
    _process.signal(SIGTERM);
    if (!wait(deadlineIn(_process.stopGrace())))
      _process.signal(SIGKILL);
  } catch (const std::logic_error&) {
    // Something else in the test reaped it: it has ended.
  }
}

pid_t ProcessDriver::pid() const
{
  return _process.pid();
}

void ProcessDriver::signal(int number)
{
  _process.signal(number);
}

// Retries after EINTR; a zero-byte write, any other error or a closed stdin makes it return false.
bool ProcessDriver::write(const std::string& bytes)
{
  std::size_t written = 0;
  while (written < bytes.size()) {
    if (!_stdin.valid())
      return false;
    const ssize_t n = ::write(_stdin.get(), bytes.data() + written, bytes.size() - written);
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
  _stdin.reset();
}

void ProcessDriver::closeStdout()
{
  _stdout.fd.reset();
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
  for (;;) {
    // Checks the status without waiting; pump then sleeps on the pipes and on the process's ended
    // descriptor, so the loop wakes when either changes.
    if (const auto status = _process.wait(Clock::now()))
      return exitCodeOf(*status);
    if (Clock::now() >= deadline)
      return std::nullopt;
    // Keep the pipes drained until the program ends.
    pump(deadline, true);
  }
}

// Reads what is there on the open output pipes, waiting for it until the deadline, or until the
// program ends as well.
void ProcessDriver::pump(Deadline deadline, bool untilExit)
{
  // Room for both pipes plus the ended descriptor.
  pollfd fds[3];
  Stream* streams[2];
  nfds_t count = 0;
  for (Stream* stream : {&_stdout, &_stderr}) {
    if (stream->ended())
      continue;
    fds[count] = {stream->fd.get(), POLLIN, 0};
    streams[count++] = stream;
  }
  // Only the first `pipes` entries are read; the ended descriptor is only waited on.
  const nfds_t pipes = count;
  if (untilExit)
    fds[count++] = {_process.endedFd(), POLLIN, 0};
  // A timeout or poll error returns without reading; every caller re-checks its deadline and
  // loops.
  if (count == 0 || ::poll(fds, count, millisecondsLeft(deadline)) <= 0)
    return;
  for (nfds_t i = 0; i < pipes; ++i) {
    if (fds[i].revents == 0)
      continue;
    char block[4096];
    const ssize_t n = ::read(fds[i].fd, block, sizeof block);
    if (n > 0)
      streams[i]->buffer.append(block, static_cast<std::size_t>(n));
    else if (n == 0 || (errno != EAGAIN && errno != EINTR))
      streams[i]->fd.reset();
  }
}

std::optional<std::string> ProcessDriver::takeLine(Stream& stream, Deadline deadline)
{
  // Buffered lines are served before reading more. With buffer "a\nb" and stdout ended, calls give
  // "a", then "b", then nothing.
  for (;;) {
    const auto end = stream.buffer.find('\n');
    if (end != std::string::npos) {
      std::string line = stream.buffer.substr(0, end);
      stream.buffer.erase(0, end + 1);
      return line;
    }
    if (stream.ended() && !stream.buffer.empty())
      return std::exchange(stream.buffer, std::string());
    if (stream.ended() || Clock::now() >= deadline)
      return std::nullopt;
    pump(deadline, false);
  }
}

std::string ProcessDriver::takeAll(Stream& stream, Deadline deadline)
{
  // At the deadline the buffer is returned even though stdout may still be open.
  while (!stream.ended() && Clock::now() < deadline)
    pump(deadline, false);
  return std::exchange(stream.buffer, std::string());
}

}  // namespace testsupport
