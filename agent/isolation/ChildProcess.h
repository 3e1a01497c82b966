#pragma once
// A child process of the agent, started in one of the program's roles (ChildRole.h), joined to the
// agent by a socket channel; killed if it still runs, and always reaped, when its owner goes.

#include "isolation/ChildRole.h"
#include "platform/FileDescriptor.h"

#include <sys/types.h>

#include <optional>

namespace brevlan {

class ChildProcess {
public:
  // Starts this program as a child in `role`, under the name this program was started by. The
  // child has no standard input or output (the agent's are its request and reply channel), keeps
  // the agent's standard error for its log, finds its end of the channel at childChannelFd and
  // holds no other descriptor of the agent's (a child must not hold what the agent releases, such
  // as the keep-awake lock). It leads a session of its own, without a controlling terminal. Nothing
  // when it cannot be started; errno then says why.
  static std::optional<ChildProcess> start(const ChildRole& role);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return pid_; }
  // The agent's end of the channel.
  int channel() const { return channel_.get(); }

  // Whether the child has ended; an ended child is reaped, so it leaves no zombie.
  bool hasEnded();
  // Ends the child if it still runs and reaps it: its wait status.
  int end();
  // Closes the agent's end of the channel and waits for the child to end by itself: its wait status.
  int waitForEnd();
  // The agent's end of the channel stops sending: the child reads the end of its input.
  void stopSending();
  // Closes the channel and lets go of the child without ending it: for a copy of the owner made by
  // fork, whose child the owner's is.
  void forget();

private:
  ChildProcess(pid_t pid, FileDescriptor channel) : pid_(pid), channel_(std::move(channel)) {}
  int reap();

  pid_t pid_ = -1;
  FileDescriptor channel_;
  int status_ = 0;
};

}  // namespace brevlan
