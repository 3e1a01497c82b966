#include "media/BoundedDecode.h"

#include "platform/ChildTask.h"
#include "platform/WorkerProcess.h"

#include <cstdlib>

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
  }
  return "Unable to load image";
}

// A job as the worker receives it: the maker, the request and the icon file, as JSON.
std::string jobText(DecodeJob job, const ScaleRequest& request, const juce::String& iconFile)
{
  auto* object = new juce::DynamicObject();
  const juce::var owner(object);
  object->setProperty("job", static_cast<int>(job));
  object->setProperty("spath", request.spath);
  object->setProperty("tpath", request.tpath);
  object->setProperty("icon", iconFile);
  for (const auto& [name, value] : {std::pair<const char*, int>{"mtype", request.mtype},
                                    {"ftype", request.ftype},
                                    {"index", request.index},
                                    {"width", request.width},
                                    {"height", request.height},
                                    {"bcolor", request.bcolor},
                                    {"orn", request.orn}})
    object->setProperty(name, value);
  return juce::JSON::toString(owner, true).toStdString();
}

juce::Result runJob(const juce::var& job)
{
  // Each job is bounded from what the worker holds when it begins, not by the last job's bound.
  liftAddressSpaceBound();
  ScaleRequest request;
  request.spath = job["spath"].toString();
  request.tpath = job["tpath"].toString();
  request.mtype = job["mtype"];
  request.ftype = job["ftype"];
  request.index = job["index"];
  request.width = job["width"];
  request.height = job["height"];
  request.bcolor = job["bcolor"];
  request.orn = job["orn"];
  switch (static_cast<DecodeJob>(static_cast<int>(job["job"]))) {
    case DecodeJob::image: boundDecodeMemory(); return decodedImageThumbnail(request);
    case DecodeJob::pdf: return drawnPdfThumbnail(request);
    case DecodeJob::icon: boundDecodeMemory(); return drawnIconThumbnail(request, job["icon"].toString());
  }
  return juce::Result::fail("Unknown decode job");
}

// The worker's side: the maker's failure text after an "e", or a lone "o" for success.
std::string serveJob(const std::string& text)
{
  const juce::Result made =
      runJob(juce::JSON::parse(juce::String::fromUTF8(text.data(), static_cast<int>(text.size()))));
  return made.wasOk() ? std::string("o") : "e" + made.getErrorMessage().toStdString();
}

WorkerProcess& decodeWorker()
{
  static WorkerProcess worker(serveJob);
  return worker;
}

}  // namespace

juce::Result decodeInWorker(DecodeJob job, const ScaleRequest& request, const juce::String& iconFile)
{
  const std::optional<std::string> reply = decodeWorker().run(jobText(job, request, iconFile), timeBound());
  if (!reply || reply->empty())
    return juce::Result::fail(overrunText(job));
  if ((*reply)[0] == 'o')
    return juce::Result::ok();
  return juce::Result::fail(juce::String::fromUTF8(reply->data() + 1, static_cast<int>(reply->size() - 1)));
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
