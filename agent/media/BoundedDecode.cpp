#include "media/BoundedDecode.h"

#include "isolation/ProcessLimits.h"
#include "isolation/WorkerProcess.h"
#include "media/DecodeRole.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "protocol/JsonKeys.h"
#include "protocol/Log.h"

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace brevlan {
namespace {

constexpr const char* notStartedText = "Unable to start the decoder";
constexpr const char* notConfinedText = "Unable to confine the decoder";

std::chrono::milliseconds timeBound()
{
  const char* const seconds = std::getenv("BREVLAN_TEST_DECODE_SECONDS");
  const double value = seconds != nullptr ? std::atof(seconds) : 0.0;
  if (value > 0.0 && value < decodeTime.count())
    return std::chrono::milliseconds(static_cast<std::int64_t>(value * 1000.0));
  return decodeTime;
}

const char* overrunText(DecodeJob job)
{
  switch (job) {
    case DecodeJob::image: return "Unable to load image";
    case DecodeJob::pdf: return "RenderPDFPageToDC() error";
    case DecodeJob::icon: return "Error ImageList->Draw()";
    case DecodeJob::imageInfo: return "Unable to load image";
  }
  return "Unable to load image";
}

// The maker's text for a thumbnail that could not be written.
const char* saveText(DecodeJob job)
{
  switch (job) {
    case DecodeJob::pdf: return "saveBitmapJPEG() error";
    case DecodeJob::icon: return "Error saveImageJPEG()";
    default: return "FreeImage_SaveU() error";
  }
}

WorkerProcess& decodeWorker()
{
  static WorkerProcess worker(decodeWorkerRole());
  return worker;
}

// A text from the worker as one log line: printable characters alone.
std::string printable(const std::string& text)
{
  std::string shown;
  for (const char c : text)
    shown += c >= ' ' && c < 0x7F ? c : '?';
  return shown;
}

// The files the job names, opened here and handed to the worker with it, so that the worker opens
// none of the user's files itself. A file that cannot be opened is not handed: the worker then
// finds it unreadable, as the agent did.
class HandedOut {
public:
  void hand(JobMessage& message, const juce::String& path)
  {
    if (path.isEmpty())
      return;
    auto file = std::make_unique<RegularFile>(path);
    if (!file->isOpen())
      return;
    message.handed.add(path);
    descriptors_.push_back(file->fd());
    files_.push_back(std::move(file));
  }

  const std::vector<int>& descriptors() const { return descriptors_; }

private:
  std::vector<std::unique_ptr<RegularFile>> files_;
  std::vector<int> descriptors_;
};

// Has the worker run the job and checks its reply: what may be taken from it goes to `reading`.
juce::Result runInWorker(JobMessage message, ReplyReading& reading)
{
  HandedOut handed;
  handed.hand(message, message.request.spath);
  handed.hand(message, message.iconFile);
  WorkerReply reply = decodeWorker().run(jobText(message), handed.descriptors(), timeBound(), maxReplyBytes(message));
  switch (reply.kind) {
    case WorkerReply::Kind::notStarted:
      logError("%s: %s", notStartedText, printable(reply.text).c_str());
      return juce::Result::fail(notStartedText);
    case WorkerReply::Kind::refused:
      logError("%s: %s", notConfinedText, printable(reply.text).c_str());
      return juce::Result::fail(notConfinedText);
    case WorkerReply::Kind::broke: return juce::Result::fail(overrunText(message.job));
    case WorkerReply::Kind::replied: break;
  }
  reading = readReply(message, std::move(reply.text));
  if (reading.kind == ReplyReading::Kind::refused) {
    // A worker that lies is not asked again: the next job goes to a new one.
    decodeWorker().retire();
    logError("The decoder's reply was refused: %s", reading.text.toRawUTF8());
    return juce::Result::fail(overrunText(message.job));
  }
  if (reading.kind == ReplyReading::Kind::failure)
    return juce::Result::fail(reading.text);
  return juce::Result::ok();
}

}  // namespace

juce::Result decodeInWorker(DecodeJob job, const ScaleRequest& request, const juce::String& iconFile)
{
  ReplyReading reading;
  const juce::Result made = runInWorker({job, request, iconFile, {}}, reading);
  if (made.failed())
    return made;
  return replaceFileContent(request.tpath, reading.jpeg.data(), reading.jpeg.size())
             ? juce::Result::ok()
             : juce::Result::fail(saveText(job));
}

juce::Result imageInfoInWorker(juce::DynamicObject& info, const juce::String& path, int index)
{
  ScaleRequest request;
  request.spath = path;
  request.index = index;
  ReplyReading reading;
  const juce::Result read = runInWorker({DecodeJob::imageInfo, request, {}, {}}, reading);
  if (read.failed())
    return read;
  if (reading.members->getProperties().isEmpty())
    return juce::Result::fail(overrunText(DecodeJob::imageInfo));
  // The members the worker gives describe the picture; the rest of the answer is the agent's own.
  for (const auto& member : reading.members->getProperties())
    info.setProperty(member.name, member.value);
  info.setProperty(JsonKeys::index(), index);
  return juce::Result::ok();
}

bool isDecoderFailure(const juce::Result& result)
{
  return result.getErrorMessage() == notStartedText || result.getErrorMessage() == notConfinedText;
}

void startDecodeWorker()
{
  decodeWorker().prepare();
}

void boundDecodeMemory()
{
  boundAddressSpace(decodeAddressSpace);
}

}  // namespace brevlan
