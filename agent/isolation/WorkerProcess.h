#pragma once
// A child process of the agent that serves jobs one at a time, within a time bound per job, so
// that a job which runs away or breaks costs one request and never the agent. The child lives on
// between jobs: a new process per job would pay for starting the program again on every request.
// A child that overran or broke is ended, and the next job starts a new one; so does a child that
// ended between jobs, for whatever reason.

#include "isolation/ChildChannel.h"
#include "isolation/ChildProcess.h"
#include "isolation/ChildRole.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace brevlan {

// The part a worker child plays.
class WorkerRole : public ChildRole {
public:
  // The work the child does for one job: the job's bytes in, the reply's bytes out. An exception
  // that leaves it ends the child.
  using Serve = std::function<std::string(const std::string& job)>;
  // What the child does once, before its first job (confine itself, set its limits).
  using Start = std::function<void()>;
  // Asked after each job: true when the child should end and leave the next job to a new one.
  using Spent = std::function<bool()>;

  WorkerRole(std::string name, Serve serve, Start start = {}, Spent spent = {});
};

class WorkerProcess {
public:
  explicit WorkerProcess(const WorkerRole& role) : role_(role) {}
  ~WorkerProcess();
  WorkerProcess(const WorkerProcess&) = delete;
  WorkerProcess& operator=(const WorkerProcess&) = delete;

  // Has the child serve the job and gives its reply. A child that ended before it took the job
  // (between jobs, or as the job was sent) is reaped, and the job goes to a new one, once. Nothing
  // when no child could be started, or when the child broke or took longer than `time` on the job:
  // it has then been ended and reaped.
  std::optional<std::string> run(const std::string& job, std::chrono::milliseconds time);

  // Starts the child now, so that the first job does not wait for it. False when it cannot.
  bool prepare();

  // The child's process id, -1 while there is none.
  int pid() const { return child_ ? child_->pid() : -1; }

private:
  enum class Handover { taken, notTaken, late };
  Handover handOver(const std::string& job, ChildClock::time_point deadline);
  void forgetInherited();

  const WorkerRole& role_;
  std::optional<ChildProcess> child_;
  int owner_ = -1;  // the process that started the child: a copy made by fork has its own
};

}  // namespace brevlan
