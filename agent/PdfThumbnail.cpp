#include "Thumbnails.h"

#include "BoundedDecode.h"
#include "JpegWriter.h"
#include "platform/FileMapping.h"
#include "platform/GdiCanvas.h"
#include "platform/PdfLibrary.h"

namespace brevlan {
namespace {

// The thumbnail of the mapped document, drawn in this process.
juce::Result drawnThumbnail(const ScaleRequest& request, const FileMapping& mapping)
{
  GdiCanvas canvas(request.width, request.height);
  if (!canvas.ok)
    return juce::Result::fail(canvas.error);
  // A page is always shown on white paper.
  canvas.fill(0xFFFFFF);
  if (!pdf::renderPage(mapping.view, mapping.size, request.index, canvas, request.width, request.height))
    return juce::Result::fail("RenderPDFPageToDC() error");
  if (!saveBitmapJPEG(canvas.bitmap, request.tpath))
    return juce::Result::fail("saveBitmapJPEG() error");
  return juce::Result::ok();
}

}  // namespace

juce::Result pdfThumbnail(const ScaleRequest& request)
{
  // The document is mapped here: the child shares the mapping, and only what the drawing takes
  // counts against its memory bound.
  const FileMapping mapping(request.spath);
  if (!mapping.mapped)
    return juce::Result::fail("Unable to mmap PDF file");
  // A small page can hold a huge or endlessly compressed picture.
  return decodeInChild([&] { return drawnThumbnail(request, mapping); }, "RenderPDFPageToDC() error");
}

}  // namespace brevlan
