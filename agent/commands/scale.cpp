// The thumbnail command `scale`: a JPEG thumbnail of an image, a PDF page or a file's icon.

#include "commands/Commands.h"
#include "media/MediaInfo.h"
#include "media/Thumbnails.h"
#include "protocol/JsonKeys.h"

#include <sys/stat.h>

namespace brevlan {
namespace {

// The arguments, in the order they are checked: the texts first, then the integers. Every one is
// required, whichever maker the request chooses.
struct TextArgument {
  const juce::Identifier& (*key)();
  juce::String ScaleRequest::*field;
};

struct IntegerArgument {
  const juce::Identifier& (*key)();
  int ScaleRequest::*field;
};

constexpr TextArgument textArguments[] = {
    {&JsonKeys::spath, &ScaleRequest::spath},
    {&JsonKeys::tpath, &ScaleRequest::tpath},
};

constexpr IntegerArgument integerArguments[] = {
    {&JsonKeys::index, &ScaleRequest::index},   {&JsonKeys::width, &ScaleRequest::width},
    {&JsonKeys::height, &ScaleRequest::height}, {&JsonKeys::bcolor, &ScaleRequest::bcolor},
    {&JsonKeys::orn, &ScaleRequest::orn},       {&JsonKeys::mtype, &ScaleRequest::mtype},
    {&JsonKeys::ftype, &ScaleRequest::ftype},
};

juce::Result invalid(const juce::Identifier& key)
{
  return juce::Result::fail("Invalid '" + key.toString() + "' argument");
}

juce::Result readRequest(const juce::var& args, ScaleRequest& request)
{
  for (const TextArgument& argument : textArguments) {
    const juce::var& value = args[argument.key()];
    if (!value.isString())
      return invalid(argument.key());
    request.*argument.field = value.toString();
  }
  for (const IntegerArgument& argument : integerArguments) {
    const juce::var& value = args[argument.key()];
    if (!value.isInt())
      return invalid(argument.key());
    request.*argument.field = static_cast<int>(value);
  }
  return juce::Result::ok();
}

// Each maker, with the error it gives when its thumbnail cannot be written.
struct Maker {
  juce::Result (*make)(const ScaleRequest&);
  const char* saveError;
};

Maker makerFor(int mtype)
{
  if (mtype == 1)
    return {&imageThumbnail, "FreeImage_SaveU() error"};
  if (mtype == 8)
    return {&pdfThumbnail, "saveBitmapJPEG() error"};
  return {&iconThumbnail, "Error saveImageJPEG()"};
}

// Whether both paths name one file (one device and inode), whatever links lead there.
bool sameFile(const juce::String& a, const juce::String& b)
{
  struct stat first {};
  struct stat second {};
  return ::stat(a.toRawUTF8(), &first) == 0 && ::stat(b.toRawUTF8(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// A thumbnail is never written over its own source: the picture would be lost to its thumbnail.
juce::Result makeThumbnail(const ScaleRequest& request)
{
  const Maker maker = makerFor(request.mtype);
  if (sameFile(request.spath, request.tpath))
    return juce::Result::fail(maker.saveError);
  return maker.make(request);
}

}  // namespace

juce::Result scale(const juce::var& args, juce::var& result)
{
  ScaleRequest request;
  juce::Result outcome = readRequest(args, request);
  if (outcome.wasOk())
    outcome = makeThumbnail(request);
  if (outcome.failed())
    return outcome;
  result = fileSize(request.tpath);
  return juce::Result::ok();
}

}  // namespace brevlan
