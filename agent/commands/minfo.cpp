// The media information commands: `minfo` (file and media facts of one path) and `formats`.

#include "commands/Commands.h"
#include "media/BoundedDecode.h"
#include "media/MediaInfo.h"
#include "protocol/JsonKeys.h"

namespace brevlan {

juce::Result minfo(const juce::var& args, juce::var& result)
{
  const juce::var& pathArgument = args[JsonKeys::fpath()];
  if (!pathArgument.isString())
    return juce::Result::fail("Invalid 'fpath' argument");
  const juce::var indexArgument = args.getProperty(JsonKeys::index(), 0);
  if (!indexArgument.isInt())
    return juce::Result::fail("Invalid 'index' argument");
  const int index = indexArgument;

  juce::DynamicObject& info = *result.getDynamicObject();
  juce::String path = pathArgument.toString();
  juce::String extension;
  int entryType = 0;
  if (!fileInfo(info, path, extension, entryType) || extension.isEmpty() || entryType == 2)
    return juce::Result::ok();
  // The media members are simply absent when the content cannot be read; a decoder that could not
  // run at all fails the request, which would otherwise answer as if the file were no picture.
  if (extension == "pdf")
    pdfInfo(info, path, index);
  else if (imageExtensions().contains(extension)) {
    const juce::Result read = imageInfo(info, path, index);
    if (isDecoderFailure(read))
      return read;
  }
  return juce::Result::ok();
}

juce::Result formats(const juce::var&, juce::var& result)
{
  result.getDynamicObject()->setProperty(JsonKeys::image(), supportedFormats());
  return juce::Result::ok();
}

}  // namespace brevlan
