#include "media/Thumbnails.h"

#include "media/BoundedDecode.h"
#include "media/JpegWriter.h"
#include "pictures/ImageFile.h"
#include "platform/GdiCanvas.h"
#include "platform/ShellIcon.h"

namespace brevlan {

juce::Result drawnIconThumbnail(const ScaleRequest& request, const juce::String& iconFile, std::string& jpeg)
{
  GdiCanvas canvas(request.width, request.height);
  if (!canvas.ok)
    return juce::Result::fail(canvas.error);
  canvas.fill(request.bcolor);
  const OwnedBitmap icon(loadImage(FIF_PNG, iconFile, 0));
  if (!canvas.drawStretched(icon.get()))
    return juce::Result::fail("Error ImageList->Draw()");
  FIBITMAP* const copy = canvas.fib();
  if (copy == nullptr)
    return juce::Result::fail("Error gx.fib()");
  std::optional<std::string> encoded = imageJpeg(copy);
  if (!encoded)
    return juce::Result::fail("Error saveImageJPEG()");
  jpeg = std::move(*encoded);
  return juce::Result::ok();
}

juce::Result iconThumbnail(const ScaleRequest& request)
{
  // The icon is looked up here, where the themes' folders are listed once for the whole run; only
  // the picture's decode and drawing go to the decode worker.
  const juce::StringArray names = shell::fileIconNames(request.spath);
  if (names.isEmpty())
    return juce::Result::fail("Error SHGetFileInfo(SHGFI_SYSICONINDEX)");
  const juce::String iconFile = shell::largestIconFile(names);
  if (iconFile.isEmpty())
    return juce::Result::fail("Error SHGetImageList()");
  return decodeInWorker(DecodeJob::icon, request, iconFile);
}

}  // namespace brevlan
