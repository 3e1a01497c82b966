/*
 * Maps files to FreeImage formats and lists the formats the agent knows, walking the fixed range
 * of format numbers below formatCount for both the list and the extensions.
 */
#include "media/MediaInfo.h"

#include "pictures/ImageFile.h"

#include <FreeImage.h>

namespace brevlan {
namespace {

// The formats the agent lists and looks extensions up in: FreeImage's formats 0 to 36.
constexpr int formatCount = 37;

juce::String textOrEmpty(const char* text)
{
  return text != nullptr ? juce::String::fromUTF8(text) : juce::String();
}

juce::String extensionList(int format)
{
  return textOrEmpty(FreeImage_GetFIFExtensionList(static_cast<FREE_IMAGE_FORMAT>(format)));
}

}  // namespace

int detectImageFormat(const juce::String& path)
{
  FREE_IMAGE_FORMAT format = imageFormatFromContent(path);
  // The content is tried first, and the file name's extension only when the content gives no
  // format.
  if (format == FIF_UNKNOWN)
    format = FreeImage_GetFIFFromFilename(path.toRawUTF8());
  // A format that is found but cannot be read is reported as unknown, so callers check one failure
  // value.
  if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format))
    return FIF_UNKNOWN;
  return format;
}

juce::Array<juce::var> supportedFormats()
{
  juce::Array<juce::var> formats;
  for (int format = 0; format < formatCount; ++format) {
    juce::Array<juce::var> entry;
    entry.add(textOrEmpty(FreeImage_GetFIFDescription(static_cast<FREE_IMAGE_FORMAT>(format))));
    // Each comma gets a following space for display, so "jpg,jpeg" becomes "jpg, jpeg".
    entry.add(extensionList(format).replace(",", ", "));
    formats.add(juce::var(entry));
  }
  return formats;
}

const juce::StringArray& imageExtensions()
{
  // Built on the first call and kept for the run, with the extensions of every format in one list,
  // in format order.
  static const juce::StringArray extensions = [] {
    juce::StringArray all;
    for (int format = 0; format < formatCount; ++format)
      all.addTokens(extensionList(format), ",", "");
    return all;
  }();
  return extensions;
}

}  // namespace brevlan
