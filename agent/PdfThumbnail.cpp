#include "Thumbnails.h"

#include "JpegWriter.h"
#include "platform/FileMapping.h"
#include "platform/GdiCanvas.h"
#include "platform/PdfLibrary.h"

namespace brevlan {

juce::Result pdfThumbnail(const ScaleRequest& request)
{
  const FileMapping mapping(request.spath);
  if (!mapping.mapped)
    return juce::Result::fail("Unable to mmap PDF file");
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

}  // namespace brevlan
