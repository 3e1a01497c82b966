#include "media/MediaInfo.h"

#include "platform/FileMapping.h"
#include "platform/PdfLibrary.h"
#include "protocol/JsonKeys.h"

#include <cmath>
#include <limits>

namespace brevlan {
namespace {

// The integer part of the reader's number; a page size beyond what an int holds (a corrupt
// document) gives 0.
int integerPart(double number)
{
  const double whole = std::trunc(number);
  if (!(std::fabs(whole) <= std::numeric_limits<int>::max()))
    return 0;
  return static_cast<int>(whole);
}

}  // namespace

juce::Result pdfInfo(juce::DynamicObject& info, const juce::String& path, int index)
{
  const FileMapping mapping(path);
  if (!mapping.mapped)
    return juce::Result::fail("Unable to mmap PDF file");
  int pageCount = 0;
  double number = 0.0;
  if (!pdf::getDocInfo(mapping.view, mapping.size, pageCount, number))
    return juce::Result::fail("GetPDFDocInfo error");
  info.setProperty(JsonKeys::mtype(), 8);
  info.setProperty(JsonKeys::orn(), 1);
  info.setProperty(JsonKeys::width(), integerPart(number));
  info.setProperty(JsonKeys::height(), -1);
  info.setProperty(JsonKeys::count(), pageCount);
  info.setProperty(JsonKeys::index(), index);
  return juce::Result::ok();
}

}  // namespace brevlan
