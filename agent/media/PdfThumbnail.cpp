#include "media/Thumbnails.h"

#include "media/BoundedDecode.h"
#include "media/JpegWriter.h"
#include "platform/FileMapping.h"
#include "platform/GdiCanvas.h"
#include "platform/PdfLibrary.h"

namespace brevlan {

juce::Result drawnPdfThumbnail(const ScaleRequest& request, std::string& jpeg)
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
  std::optional<std::string> encoded = bitmapJpeg(canvas.bitmap);
  if (!encoded)
    return juce::Result::fail("saveBitmapJPEG() error");
  jpeg = std::move(*encoded);
  return juce::Result::ok();
}

juce::Result pdfThumbnail(const ScaleRequest& request)
{
  // A small page can hold a huge or endlessly compressed picture.
  return decodeInWorker(DecodeJob::pdf, request);
}

}  // namespace brevlan
