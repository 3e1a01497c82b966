#include "isolation/WorkerProcess.h"

#include "isolation/ChildChannel.h"

#include <unistd.h>

#include <utility>

namespace brevlan {
namespace {

// The child's first answer to a job, sent as soon as it has read the job whole: from then on the
// job is the child's, and a child that ends fails that job alone.
constexpr char jobTaken = 't';

int serveJobs(int channel, const WorkerRole::Serve& serve, const WorkerRole::Spent& spent)
{
  while (const std::optional<std::string> job = receiveMessage(channel)) {
    if (!sendByte(channel, jobTaken) || !sendMessage(channel, serve(*job)))
      break;
    if (spent && spent())
      break;
  }
  return 0;
}

}  // namespace

WorkerRole::WorkerRole(std::string name, Serve serve, Start start, Spent spent)
    : ChildRole(std::move(name),
                [serve = std::move(serve), start = std::move(start), spent = std::move(spent)](int channel) {
                  if (start)
                    start();
                  return serveJobs(channel, serve, spent);
                })
{
}

WorkerProcess::~WorkerProcess()
{
  forgetInherited();
}

void WorkerProcess::forgetInherited()
{
  if (!child_ || owner_ == ::getpid())
    return;
  // A copy of the process that owns the child, made by fork: the child serves the owner, with the
  // owner's rights and limits, and is the owner's to end.
  child_->forget();
  child_.reset();
}

bool WorkerProcess::prepare()
{
  forgetInherited();
  if (child_ && child_->hasEnded())
    child_.reset();
  if (!child_) {
    child_ = ChildProcess::start(role_);
    owner_ = ::getpid();
  }
  return child_.has_value();
}

WorkerProcess::Handover WorkerProcess::handOver(const std::string& job, ChildClock::time_point deadline)
{
  if (!prepare())
    return Handover::late;
  if (sendMessage(child_->channel(), job) && receiveByte(child_->channel(), deadline) == jobTaken)
    return Handover::taken;
  child_.reset();
  return ChildClock::now() < deadline ? Handover::notTaken : Handover::late;
}

std::optional<std::string> WorkerProcess::run(const std::string& job, std::chrono::milliseconds time)
{
  const auto deadline = ChildClock::now() + time;
  Handover handover = handOver(job, deadline);
  if (handover == Handover::notTaken)
    handover = handOver(job, deadline);
  if (handover != Handover::taken)
    return std::nullopt;
  std::optional<std::string> reply = receiveMessage(child_->channel(), deadline);
  if (!reply)
    child_.reset();
  return reply;
}

}  // namespace brevlan
