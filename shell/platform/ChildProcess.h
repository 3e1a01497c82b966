#pragma once
// A child process started from an argument vector, its standard streams on pipes, watched from the
// GLib main loop (which is the toolkit's event loop).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brevlan {

// The child's standard output is read and dropped, its standard error read and its last
// `errorOutputLimit` bytes kept, both while it runs, so a child that writes a lot never stalls on a
// full pipe. Every descriptor the parent keeps is close-on-exec, and the child gets only its three
// standard streams. The end is noticed through a process descriptor, the child is collected, and
// the end handler runs from the main loop afterwards.
class ChildProcess {
public:
  using EndHandler = std::function<void()>;

  static constexpr std::size_t errorOutputLimit = 64 * 1024;

  // Starts arguments[0] with the arguments (no shell, no path search), the parent's environment and
  // current folder. Null, with `error` set, when it cannot be started.
  static std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments, EndHandler onEnd,
                                             std::string& error);

  // A child still running is not stopped: its standard input is closed, and it stays watched,
  // drained and is collected when it ends, without calling the end handler.
  ~ChildProcess();

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  long pid() const;

  // Closes the child's standard input (the child sees end of file).
  void closeInput();

  bool hasEnded() const;

  // The last bytes written to the child's standard error so far (all of them once it has ended).
  const std::string& errorOutput() const;

  struct State;

private:
  explicit ChildProcess(State* state);
  State* state;
};

}  // namespace brevlan
