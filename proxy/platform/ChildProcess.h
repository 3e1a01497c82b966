#pragma once

#include <Poco/Pipe.h>

#include <string>
#include <sys/types.h>
#include <vector>

// A child program whose standard streams are the proxy's pipes. It runs in a process group of its
// own so that ending it also ends whatever it started, and it is always reaped.

class ChildProcess
/// Scoped child: the constructor starts it, the destructor closes its input, kills its process
/// group if it still runs, closes its output and waits for it.
{
public:
  ChildProcess(const std::string& commandLine,
               const std::string& programText,
               Poco::Pipe& inputPipe,
               Poco::Pipe& outputPipe,
               Poco::Pipe& errorPipe);
  /// Splits commandLine with the Windows C run-time rules and starts its first word (searched
  /// on PATH when it holds no slash), never through a shell. The child gets the read end of
  /// inputPipe and the write ends of outputPipe and errorPipe as its standard streams and no
  /// other descriptor; the proxy keeps the other ends only. Throws Poco::SystemException
  /// "Cannot launch process" with programText when it cannot be started.

  ChildProcess(const std::vector<std::string>& arguments,
               const std::string& programText,
               Poco::Pipe& inputPipe,
               Poco::Pipe& outputPipe,
               Poco::Pipe& errorPipe);
  /// The same with the arguments already split: the first one names the program.

  ~ChildProcess();
  /// Ends the child as described above; never throws.

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t id() const;
  /// The child's process id, which is also its process group id.

  bool isRunning() const;
  /// True while the child has not exited; does not reap it.

  void waitForExit() const;
  /// Waits until the child has exited; does not reap it.

private:
  void killGroup() const;

  pid_t _pid;
  Poco::Pipe& _inputPipe;
  Poco::Pipe& _outputPipe;
};
