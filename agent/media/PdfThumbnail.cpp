#include "media/Thumbnails.h"

#include "media/BoundedDecode.h"
#include "media/JpegWriter.h"
#include "platform/FileMapping.h"
#include "platform/GdiCanvas.h"
#include "platform/PdfLibrary.h"

namespace brevlan {

juce::Result drawnPdfThumbnail(const ScaleRequest& request)
{
  const FileMapping mapping(request.spath);
  if (!mapping.mapped)
    return juce::Result::fail("Unable to mmap PDF file");
  // The mapping is the document, not the decode: only what the drawing takes counts.
  boundDecodeMemory();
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

juce::Result pdfThumbnail(const ScaleRequest& request)
{
  // A small page can hold a huge or endlessly compressed picture.
  return decodeInWorker(DecodeJob::pdf, request);
}

}  // namespace brevlan
