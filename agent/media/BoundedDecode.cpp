#include "media/BoundedDecode.h"

#include "isolation/Confinement.h"
#include "isolation/ProcessLimits.h"
#include "isolation/WorkerProcess.h"
#include "media/MediaInfo.h"
#include "platform/AtomicFile.h"

#include <cstdlib>
#include <utility>

namespace brevlan {
namespace {

std::chrono::milliseconds timeBound()
{
  const char* const seconds = std::getenv("BREVLAN_TEST_DECODE_SECONDS");
  const double value = seconds != nullptr ? std::atof(seconds) : 0.0;
  if (value > 0.0 && value < decodeTime.count())
    return std::chrono::milliseconds(static_cast<std::int64_t>(value * 1000.0));
  return decodeTime;
}

// The most processor time one decode takes: a little above its wall time, so that a worker whose
// agent is stopped or gone ends by itself even in a decoder's endless loop.
constexpr std::chrono::seconds decodeProcessorTime = decodeTime + std::chrono::seconds(5);

// The most processor time a worker takes in its whole life, a bound it cannot lift. A worker that
// could not take one more whole decode within it ends after its job, and a new one takes the next.
constexpr std::chrono::seconds workerProcessorTime = 10 * decodeProcessorTime;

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

// The request's members as a job carries them, by name.
constexpr std::pair<const char*, juce::String ScaleRequest::*> textMembers[] = {{"spath", &ScaleRequest::spath},
                                                                                {"tpath", &ScaleRequest::tpath}};
constexpr std::pair<const char*, int ScaleRequest::*> numberMembers[] = {
    {"mtype", &ScaleRequest::mtype}, {"ftype", &ScaleRequest::ftype},   {"index", &ScaleRequest::index},
    {"width", &ScaleRequest::width}, {"height", &ScaleRequest::height}, {"bcolor", &ScaleRequest::bcolor},
    {"orn", &ScaleRequest::orn}};

// A job as the worker receives it: the maker, the request and the icon file, as JSON.
std::string jobText(DecodeJob job, const ScaleRequest& request, const juce::String& iconFile)
{
  auto* object = new juce::DynamicObject();
  const juce::var owner(object);
  object->setProperty("job", static_cast<int>(job));
  object->setProperty("icon", iconFile);
  for (const auto& [name, member] : textMembers)
    object->setProperty(name, request.*member);
  for (const auto& [name, member] : numberMembers)
    object->setProperty(name, request.*member);
  return juce::JSON::toString(owner, true).toStdString();
}

// The request a job carries.
ScaleRequest requestOf(const juce::var& job)
{
  ScaleRequest request;
  for (const auto& [name, member] : textMembers)
    request.*member = job[name].toString();
  for (const auto& [name, member] : numberMembers)
    request.*member = job[name];
  return request;
}

// What one job gives besides its outcome: a picture's facts, or a thumbnail's JPEG bytes.
struct JobOutput {
  juce::DynamicObject::Ptr members{new juce::DynamicObject()};
  std::string jpeg;
};

// Runs one job in the worker.
juce::Result runJob(const juce::var& job, JobOutput& output)
{
  // Each job is bounded from what the worker holds and has used when it begins, not by the last
  // job's bound.
  liftAddressSpaceBound();
  boundProcessorTime(decodeProcessorTime);
  const ScaleRequest request = requestOf(job);
  switch (static_cast<DecodeJob>(static_cast<int>(job["job"]))) {
    case DecodeJob::image: boundDecodeMemory(); return decodedImageThumbnail(request, output.jpeg);
    case DecodeJob::pdf: return drawnPdfThumbnail(request, output.jpeg);
    case DecodeJob::icon: boundDecodeMemory(); return drawnIconThumbnail(request, job["icon"].toString(), output.jpeg);
    case DecodeJob::imageInfo:
      boundDecodeMemory();
      return decodedImageInfo(*output.members, request.spath, request.index);
  }
  return juce::Result::fail("Unknown decode job");
}

// The worker's side: the maker's failure text after an "e"; a "j" followed by the thumbnail's
// JPEG bytes; or an "o" followed by the job's members as JSON (nothing when it gave none).
std::string serveJob(const std::string& text)
{
  JobOutput output;
  const juce::Result made =
      runJob(juce::JSON::parse(juce::String::fromUTF8(text.data(), static_cast<int>(text.size()))), output);
  if (made.failed())
    return "e" + made.getErrorMessage().toStdString();
  if (!output.jpeg.empty())
    return "j" + output.jpeg;
  if (output.members->getProperties().isEmpty())
    return "o";
  return "o" + juce::JSON::toString(juce::var(output.members.get()), true).toStdString();
}

// The worker, once started: it reads files and nothing more, and holds its life's processor time.
void startDecodeRole()
{
  confineToReading();
  capProcessorTime(workerProcessorTime);
}

bool decodeRoleSpent()
{
  return processorTimeUsed() + decodeProcessorTime > workerProcessorTime;
}

const WorkerRole decodeRole("decode", serveJob, startDecodeRole, decodeRoleSpent);

WorkerProcess& decodeWorker()
{
  static WorkerProcess worker(decodeRole);
  return worker;
}

}  // namespace

namespace {

// Has the worker run the job; the members it gave, as JSON, go to `members`, the thumbnail it
// made to the request's target.
juce::Result runInWorker(DecodeJob job, const ScaleRequest& request, const juce::String& iconFile,
                         juce::String& members)
{
  const std::optional<std::string> reply = decodeWorker().run(jobText(job, request, iconFile), timeBound());
  if (!reply || reply->empty())
    return juce::Result::fail(overrunText(job));
  if ((*reply)[0] == 'j')
    return replaceFileContent(request.tpath, reply->data() + 1, reply->size() - 1) ? juce::Result::ok()
                                                                                   : juce::Result::fail(saveText(job));
  const juce::String rest = juce::String::fromUTF8(reply->data() + 1, static_cast<int>(reply->size() - 1));
  if ((*reply)[0] != 'o')
    return juce::Result::fail(rest);
  members = rest;
  return juce::Result::ok();
}

}  // namespace

juce::Result decodeInWorker(DecodeJob job, const ScaleRequest& request, const juce::String& iconFile)
{
  juce::String members;
  return runInWorker(job, request, iconFile, members);
}

juce::Result imageInfoInWorker(juce::DynamicObject& info, const juce::String& path, int index)
{
  ScaleRequest request;
  request.spath = path;
  request.index = index;
  juce::String members;
  const juce::Result read = runInWorker(DecodeJob::imageInfo, request, {}, members);
  if (read.failed())
    return read;
  const juce::var parsed = juce::JSON::parse(members);
  juce::DynamicObject* const object = parsed.getDynamicObject();
  if (object == nullptr)
    return juce::Result::fail(overrunText(DecodeJob::imageInfo));
  for (const auto& member : object->getProperties())
    info.setProperty(member.name, member.value);
  return juce::Result::ok();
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
