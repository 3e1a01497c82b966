#include "media/BoundedDecode.h"

#include "media/MediaInfo.h"
#include "platform/ChildTask.h"
#include "platform/WorkerProcess.h"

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

// Runs one job in the worker; the members a job gives (a picture's facts) go to `members`.
juce::Result runJob(const juce::var& job, juce::DynamicObject& members)
{
  // Each job is bounded from what the worker holds when it begins, not by the last job's bound.
  liftAddressSpaceBound();
  const ScaleRequest request = requestOf(job);
  switch (static_cast<DecodeJob>(static_cast<int>(job["job"]))) {
    case DecodeJob::image: boundDecodeMemory(); return decodedImageThumbnail(request);
    case DecodeJob::pdf: return drawnPdfThumbnail(request);
    case DecodeJob::icon: boundDecodeMemory(); return drawnIconThumbnail(request, job["icon"].toString());
    case DecodeJob::imageInfo: boundDecodeMemory(); return decodedImageInfo(members, request.spath, request.index);
  }
  return juce::Result::fail("Unknown decode job");
}

// The worker's side: the maker's failure text after an "e", or an "o" followed by the job's
// members as JSON (nothing when it gave none).
std::string serveJob(const std::string& text)
{
  const juce::DynamicObject::Ptr members(new juce::DynamicObject());
  const juce::Result made =
      runJob(juce::JSON::parse(juce::String::fromUTF8(text.data(), static_cast<int>(text.size()))), *members);
  if (made.failed())
    return "e" + made.getErrorMessage().toStdString();
  if (members->getProperties().isEmpty())
    return "o";
  return "o" + juce::JSON::toString(juce::var(members.get()), true).toStdString();
}

WorkerProcess& decodeWorker()
{
  static WorkerProcess worker(serveJob);
  return worker;
}

}  // namespace

namespace {

// Has the worker run the job; the members it gave, as JSON, go to `members`.
juce::Result runInWorker(DecodeJob job, const ScaleRequest& request, const juce::String& iconFile,
                         juce::String& members)
{
  const std::optional<std::string> reply = decodeWorker().run(jobText(job, request, iconFile), timeBound());
  if (!reply || reply->empty())
    return juce::Result::fail(overrunText(job));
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
