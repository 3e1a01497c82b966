#include "media/DecodeRole.h"

#include "isolation/ChildRole.h"
#include "isolation/Confinement.h"
#include "isolation/ProcessLimits.h"
#include "media/BoundedDecode.h"
#include "media/DecodeMessages.h"
#include "media/MediaInfo.h"
#include "platform/RegularFile.h"

namespace brevlan {
namespace {

// The most processor time one decode takes: a little above its wall time, so that a worker whose
// agent is stopped or gone ends by itself even in a decoder's endless loop.
constexpr std::chrono::seconds decodeProcessorTime = decodeTime + std::chrono::seconds(5);

// The most processor time a worker takes in its whole life, a bound it cannot lift. A worker that
// could not take one more whole decode within it ends after its job, and a new one takes the next.
constexpr std::chrono::seconds workerProcessorTime = 10 * decodeProcessorTime;

// The folders whose files the libraries open by themselves: the PDF library's fonts, their
// configuration and caches, and its character maps; the C library's character-set modules and
// locales. Everything else the worker reads is handed to it open.
const std::vector<std::string> systemFolders = {"/usr", "/etc", "/var/cache/fontconfig"};

// What one job gives besides its outcome: a picture's facts, or a thumbnail's JPEG bytes.
struct JobOutput {
  juce::DynamicObject::Ptr members{new juce::DynamicObject()};
  std::string jpeg;
};

juce::Result runJob(const JobMessage& message, JobOutput& output)
{
  // Each job is bounded from what the worker holds and has used when it begins, not by the last
  // job's bound.
  liftAddressSpaceBound();
  boundProcessorTime(decodeProcessorTime);
  const ScaleRequest& request = message.request;
  switch (message.job) {
    case DecodeJob::image: boundDecodeMemory(); return decodedImageThumbnail(request, output.jpeg);
    case DecodeJob::pdf: return drawnPdfThumbnail(request, output.jpeg);
    case DecodeJob::icon: boundDecodeMemory(); return drawnIconThumbnail(request, message.iconFile, output.jpeg);
    case DecodeJob::imageInfo:
      boundDecodeMemory();
      return decodedImageInfo(*output.members, request.spath, request.index);
  }
  return juce::Result::fail("Unknown decode job");
}

bool decodeRoleSpent()
{
  return processorTimeUsed() + decodeProcessorTime > workerProcessorTime;
}

// Made before main begins, as every role is (ChildRole.h).
const WorkerRole decodeRole("decode", serveDecodeJob, prepareDecodeWorker, decodeRoleSpent);

}  // namespace

juce::Result prepareDecodeWorker()
{
  if (!prepareLimits())
    return juce::Result::fail("its memory figures could not be opened");
  const juce::Result confined = confineToDecoding({childChannelFd, systemFolders});
  if (confined.failed())
    return confined;
  capProcessorTime(workerProcessorTime);
  return juce::Result::ok();
}

std::string serveDecodeJob(const std::string& job, std::vector<FileDescriptor>& files)
{
  const JobMessage message = jobOf(job);
  HandedFiles handed;
  for (int i = 0; i < message.handed.size() && i < static_cast<int>(files.size()); ++i)
    handed.hand(message.handed[i], std::move(files[static_cast<size_t>(i)]));
  JobOutput output;
  const juce::Result made = runJob(message, output);
  if (made.failed())
    return errorReply(made.getErrorMessage());
  if (!output.jpeg.empty())
    return thumbnailReply(output.jpeg);
  return membersReply(*output.members);
}

const WorkerRole& decodeWorkerRole()
{
  return decodeRole;
}

}  // namespace brevlan
