#pragma once
// A child process of the agent that serves jobs one at a time, within a time bound per job, so
// that a job which runs away or breaks costs one request and never the agent. The child lives on
// between jobs: a new process per job would pay for the agent's whole address space again, page by
// page, on every request. A child that overran or broke is ended, and the next job starts a new one.

#include "FileDescriptor.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace brevlan {

class WorkerProcess {
public:
  // The work the child does for one job: the job's bytes in, the reply's bytes out. An exception
  // that leaves it ends the child.
  using Serve = std::function<std::string(const std::string& job)>;

  explicit WorkerProcess(Serve serve);
  ~WorkerProcess();
  WorkerProcess(const WorkerProcess&) = delete;
  WorkerProcess& operator=(const WorkerProcess&) = delete;

  // Has the child serve the job and gives its reply. Nothing when the child could not be started,
  // broke, or took longer than `time`: it has then been ended and reaped.
  std::optional<std::string> run(const std::string& job, std::chrono::milliseconds time);

  // Starts the child now, so that the first job does not wait for it. False when it cannot.
  bool prepare();

  // The child's process id, -1 while there is none.
  int pid() const { return pid_; }

private:
  bool start();
  void end();
  void forgetInherited();

  Serve serve_;
  int pid_ = -1;
  FileDescriptor channel_;  // the agent's end of the socket pair to the child
  int owner_ = -1;          // the process that started the child: a copy made by fork has its own
};

}  // namespace brevlan
