#include "JpegWriter.h"

#include "platform/AtomicFile.h"
#include "platform/ImageFile.h"

namespace brevlan {
namespace {

struct MemoryCloser {
  void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

// FreeImage does not check the close of a file it saves, so a full disk could pass for success:
// the JPEG is encoded in memory and written out by a writer that checks every step.
bool writeJpeg(FIBITMAP* bitmap, const juce::String& path)
{
  const std::unique_ptr<FIMEMORY, MemoryCloser> memory(FreeImage_OpenMemory());
  if (memory == nullptr || !FreeImage_SaveToMemory(FIF_JPEG, bitmap, memory.get(), JPEG_BASELINE | JPEG_QUALITYSUPERB))
    return false;
  BYTE* data = nullptr;
  DWORD size = 0;
  return FreeImage_AcquireMemory(memory.get(), &data, &size) && replaceFileContent(path, data, size);
}

}  // namespace

bool saveImageJPEG(FIBITMAP* bitmap, const juce::String& path)
{
  OwnedBitmap owned(bitmap);
  if (owned == nullptr)
    return false;
  if (FreeImage_GetBPP(owned.get()) != 24) {
    // When the conversion fails the encoder decides whether it can take the bitmap as it is.
    FIBITMAP* const converted = FreeImage_ConvertTo24Bits(owned.get());
    if (converted != nullptr)
      owned.reset(converted);
  }
  return writeJpeg(owned.get(), path);
}

bool saveBitmapJPEG(const FIBITMAP* bitmap, const juce::String& path)
{
  if (bitmap == nullptr)
    return false;
  return saveImageJPEG(FreeImage_Clone(const_cast<FIBITMAP*>(bitmap)), path);
}

}  // namespace brevlan
