#pragma once
// A child process of the agent that serves jobs one at a time, within a time bound per job, so
// that a job which runs away or breaks costs one request and never the agent. The child lives on
// between jobs: a new process per job would pay for starting the program again on every request.
// A child that overran or broke is ended, and the next job starts a new one; so does a child that
// ended between jobs, for whatever reason. A child that could not get ready (confine itself) does
// no work: it refuses the first job it is given, with its reason, and ends.

#include "isolation/ChildChannel.h"
#include "isolation/ChildProcess.h"
#include "isolation/ChildRole.h"
#include "platform/FileDescriptor.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brevlan {

// The part a worker child plays.
class WorkerRole : public ChildRole {
public:
  // The work the child does for one job: the job's bytes and the files the agent handed with it
  // in, the reply's bytes out. An exception that leaves it ends the child.
  using Serve = std::function<std::string(const std::string& job, std::vector<FileDescriptor>& files)>;
  // What the child does once, before its first job (confine itself, set its limits); a failure
  // leaves it doing no work.
  using Start = std::function<juce::Result()>;
  // Asked after each job: true when the child should end and leave the next job to a new one.
  using Spent = std::function<bool()>;

  WorkerRole(std::string name, Serve serve, Start start = {}, Spent spent = {});
};

// How a job ended, as the agent sees it.
struct WorkerReply {
  enum class Kind {
    replied,     // `text` is the child's reply
    broke,       // the child broke or took longer than the job's time; it has been ended
    notStarted,  // no child could be started; `text` says why
    refused,     // the child could not get ready and did no work; `text` is its reason
  };
  Kind kind = Kind::broke;
  std::string text;
};

class WorkerProcess {
public:
  explicit WorkerProcess(const WorkerRole& role) : role_(role) {}
  ~WorkerProcess();
  WorkerProcess(const WorkerProcess&) = delete;
  WorkerProcess& operator=(const WorkerProcess&) = delete;

  // Has the child serve the job, handing it copies of `files`, and gives its reply, of at most
  // `maxReplyBytes`. A child that ended before it took the job (between jobs, or as the job was
  // sent) is reaped, and the job goes to a new one, once. A child that broke, took longer than
  // `time` or sent a longer reply has been ended and reaped when this returns.
  WorkerReply run(const std::string& job, const std::vector<int>& files, std::chrono::milliseconds time,
                  std::uint32_t maxReplyBytes);

  // Starts the child now, so that the first job does not wait for it. False when it cannot (errno
  // says why).
  bool prepare();

  // Ends the child, if there is one, and reaps it: the next job goes to a new one.
  void retire() { child_.reset(); }

  // The child's process id, -1 while there is none.
  int pid() const { return child_ ? child_->pid() : -1; }

private:
  enum class Handover { taken, notTaken, late, notStarted, refused };
  Handover handOver(const std::string& job, const std::vector<int>& files, ChildClock::time_point deadline,
                    std::string& reason);
  void forgetInherited();

  const WorkerRole& role_;
  std::optional<ChildProcess> child_;
  int owner_ = -1;  // the process that started the child: a copy made by fork has its own
};

}  // namespace brevlan
