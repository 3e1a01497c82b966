#pragma once
// Drives a program over its standard streams, as a parent process does.
//
// The program is started (a TestProcess) with its stdin, stdout and stderr on pipes, or as a
// ChildSetup describes. A test writes to stdin, closes it, reads stdout and stderr line by line
// with deadlines, and waits for the exit status with a deadline. Both output pipes are drained
// whenever the driver waits, so a program that writes much to one stream never blocks while the
// test reads the other. The program is stopped if it still runs, and reaped, when the driver goes.
//
//   testsupport::ProcessDriver proxy(BREVLAN_PROXY_EXE, {"--port=0", "--local=8080"});
//   auto port = proxy.readLine(testsupport::deadlineIn(std::chrono::seconds(10)));
//   proxy.closeStdin();
//   auto status = proxy.wait(testsupport::deadlineIn(std::chrono::seconds(10)));

#include "Deadline.h"
#include "TestProcess.h"
#include "UniqueFd.h"

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

class ProcessDriver {
public:
  ProcessDriver(const std::string& program, const std::vector<std::string>& args,
                const EnvironmentChanges& extraEnv = {});
  /// Starts program with args (argv[0] is the program) and the test's environment changed by
  /// extraEnv, all three streams on pipes. Throws std::runtime_error when it cannot start.

  explicit ProcessDriver(const ChildSetup& setup);
  /// Starts the program as `setup` describes; a stream that is no pipe reads as ended and takes
  /// no writes.

  ~ProcessDriver();
  /// Stops the program as its parent would: its input closed (and its input grace to end), then
  /// SIGTERM, its output read while it ends (so a program that writes as it stops never blocks on a full pipe), and
  /// SIGKILL only when it has not ended within its grace.

  ProcessDriver(const ProcessDriver&) = delete;
  ProcessDriver& operator=(const ProcessDriver&) = delete;

  pid_t pid() const;

  void signal(int number);
  /// Sends the signal to the program, never to a process that reused its id.

  bool write(const std::string& bytes);
  /// Writes all bytes to the program's stdin; false when the pipe is closed.

  void closeStdin();
  /// Closes the program's stdin, so it reads end of file.

  void closeStdout();
  /// Closes the test's end of the program's stdout, so its reader is gone; lines already read
  /// stay for readLine.

  std::optional<std::string> readLine(Deadline deadline);
  /// The next stdout line without its line feed; nothing at end of output or at the deadline.

  std::optional<std::string> readErrorLine(Deadline deadline);
  /// The next stderr line without its line feed; nothing at end of output or at the deadline.

  std::string readAllOutput(Deadline deadline);
  /// Everything left on stdout until it ends or the deadline passes.

  std::string readAllErrors(Deadline deadline);
  /// Everything left on stderr until it ends or the deadline passes.

  std::optional<int> wait(Deadline deadline);
  /// The exit code (128 + signal number when a signal ended it); nothing when it still runs at
  /// the deadline. Output that arrives meanwhile stays buffered for the read calls.

private:
  struct Stream {
    UniqueFd fd;
    std::string buffer;
    bool ended() const { return !fd.valid(); }
  };

  void pump(Deadline deadline, bool untilExit);
  std::optional<std::string> takeLine(Stream& stream, Deadline deadline);
  std::string takeAll(Stream& stream, Deadline deadline);

  TestProcess _process;
  UniqueFd _stdin;
  Stream _stdout;
  Stream _stderr;
};

}  // namespace testsupport
