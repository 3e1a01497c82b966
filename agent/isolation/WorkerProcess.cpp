#include "isolation/WorkerProcess.h"

#include "isolation/ChildChannel.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace brevlan {
namespace {

// The child's first answer to a job, sent as soon as it has read the job whole: from then on the
// job is the child's, and a child that ends fails that job alone.
constexpr char jobTaken = 't';
// The answer of a child that could not get ready: its reason follows, and it ends.
constexpr char jobRefused = 'r';
// The most of a refusal's reason the agent reads.
constexpr std::uint32_t maxReasonBytes = 1024;
// The exit status of a child that could not get ready.
constexpr int notReady = 74;

int serveJobs(int channel, const WorkerRole::Serve& serve, const WorkerRole::Spent& spent)
{
  for (;;) {
    std::vector<FileDescriptor> files;
    const std::optional<std::string> job = receiveMessage(channel, std::nullopt, maxMessageBytes, &files);
    if (!job || !sendByte(channel, jobTaken) || !sendMessage(channel, serve(*job, files)))
      break;
    if (spent && spent())
      break;
  }
  return 0;
}

// A child that could not get ready takes no job: the agent learns why from the answer to the job it
// sends, and the files that came with it are closed unread.
int refuseJobs(int channel, const juce::Result& failure)
{
  if (receiveMessage(channel) && sendByte(channel, jobRefused))
    sendMessage(channel, failure.getErrorMessage().toStdString());
  return notReady;
}

}  // namespace

WorkerRole::WorkerRole(std::string name, Serve serve, Start start, Spent spent)
    : ChildRole(std::move(name),
                [serve = std::move(serve), start = std::move(start), spent = std::move(spent)](int channel) {
                  const juce::Result ready = start ? start() : juce::Result::ok();
                  if (ready.failed())
                    return refuseJobs(channel, ready);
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

WorkerProcess::Handover WorkerProcess::handOver(const std::string& job, const std::vector<int>& files,
                                                ChildClock::time_point deadline, std::string& reason)
{
  if (!prepare()) {
    reason = std::strerror(errno);
    return Handover::notStarted;
  }
  const bool sent = sendMessage(child_->channel(), job, files);
  const std::optional<char> answer = sent ? receiveByte(child_->channel(), deadline) : std::nullopt;
  if (answer == jobTaken)
    return Handover::taken;
  if (answer == jobRefused) {
    reason = receiveMessage(child_->channel(), deadline, maxReasonBytes).value_or("");
    child_.reset();
    return Handover::refused;
  }
  child_.reset();
  return ChildClock::now() < deadline ? Handover::notTaken : Handover::late;
}

WorkerReply WorkerProcess::run(const std::string& job, const std::vector<int>& files, std::chrono::milliseconds time,
                               std::uint32_t maxReplyBytes)
{
  const auto deadline = ChildClock::now() + time;
  std::string reason;
  Handover handover = handOver(job, files, deadline, reason);
  if (handover == Handover::notTaken)
    handover = handOver(job, files, deadline, reason);
  if (handover == Handover::notStarted)
    return {WorkerReply::Kind::notStarted, reason};
  if (handover == Handover::refused)
    return {WorkerReply::Kind::refused, reason};
  if (handover != Handover::taken)
    return {};
  std::optional<std::string> reply = receiveMessage(child_->channel(), deadline, maxReplyBytes);
  if (!reply) {
    child_.reset();
    return {};
  }
  return {WorkerReply::Kind::replied, std::move(*reply)};
}

}  // namespace brevlan
