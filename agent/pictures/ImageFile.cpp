#include "pictures/ImageFile.h"

#include "pictures/JpegExif.h"
#include "pictures/JpegHeader.h"
#include "pictures/PngChunks.h"
#include "pictures/PsdSections.h"
#include "pictures/TargaRuns.h"
#include "platform/RegularFile.h"

#include <tiffio.h>

#include <cstdio>
#include <cstring>

namespace brevlan {
namespace {

// A file cut short reads as zeros past its end: some decoders go on regardless of a short read,
// and would otherwise decode whatever their buffers held before (earlier pictures, other requests).
unsigned readProc(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
  const size_t read = std::fread(buffer, size, count, static_cast<std::FILE*>(handle));
  if (read < count)
    std::memset(static_cast<char*>(buffer) + read * size, 0, (count - read) * size_t(size));
  return static_cast<unsigned>(read);
}

unsigned writeProc(void*, unsigned, unsigned, fi_handle)
{
  return 0;
}

int seekProc(fi_handle handle, long offset, int origin)
{
  return std::fseek(static_cast<std::FILE*>(handle), offset, origin);
}

long tellProc(fi_handle handle)
{
  return std::ftell(static_cast<std::FILE*>(handle));
}

// FreeImage reads TIFF pictures through libtiff, whose default handlers print every complaint on
// standard error, which is the agent's log. They are switched off for the whole process before the
// first picture is read.
void silenceTiff()
{
  static const bool silenced = [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    return true;
  }();
  (void)silenced;
}

FreeImageIO readingIO()
{
  silenceTiff();
  FreeImageIO io{};
  io.read_proc = readProc;
  io.write_proc = writeProc;
  io.seek_proc = seekProc;
  io.tell_proc = tellProc;
  return io;
}

struct MemoryCloser {
  void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

// Gives the header the Orientation tag the library's EXIF reader would have given it.
void keepOrientation(FIBITMAP* header, std::optional<juce::uint16> orientation)
{
  if (!orientation)
    return;
  FITAG* const tag = FreeImage_CreateTag();
  if (tag == nullptr)
    return;
  juce::uint16 value = *orientation;
  FreeImage_SetTagKey(tag, "Orientation");
  FreeImage_SetTagID(tag, 0x0112);
  FreeImage_SetTagType(tag, FIDT_SHORT);
  FreeImage_SetTagCount(tag, 1);
  FreeImage_SetTagLength(tag, sizeof value);
  FreeImage_SetTagValue(tag, &value);
  FreeImage_SetMetadata(FIMD_EXIF_MAIN, header, "Orientation", tag);
  FreeImage_DeleteTag(tag);
}

// The header of a JPEG, read from its markers rewritten for the purpose (see headerForReading):
// the decoder would otherwise read every scan of a picture in several before it says anything,
// which for a small file that declares a huge picture takes minutes and gigabytes, and the
// library's metadata readers would parse every EXIF block, which can end the process: its
// orientation is read by the agent's own EXIF reader instead.
FIBITMAP* loadJpegHeader(std::FILE* stream, int flags)
{
  const std::optional<JpegHeader> header = readJpegHeader(stream);
  std::optional<std::string> readable = header ? headerForReading(*header) : std::nullopt;
  if (!readable)
    return nullptr;
  const std::unique_ptr<FIMEMORY, MemoryCloser> memory(
      FreeImage_OpenMemory(reinterpret_cast<BYTE*>(readable->data()), static_cast<DWORD>(readable->size())));
  FIBITMAP* const loaded = memory != nullptr ? FreeImage_LoadFromMemory(FIF_JPEG, memory.get(), flags) : nullptr;
  if (loaded != nullptr)
    keepOrientation(loaded, jpegExifOrientation(*header));
  return loaded;
}

}  // namespace

FREE_IMAGE_FORMAT imageFormatFromContent(const juce::String& path)
{
  RegularFile file(path);
  std::FILE* const stream = file.stream();
  if (stream == nullptr)
    return FIF_UNKNOWN;
  FreeImageIO io = readingIO();
  return FreeImage_GetFileTypeFromHandle(&io, stream, 0);
}

FIBITMAP* loadImage(FREE_IMAGE_FORMAT format, const juce::String& path, int flags)
{
  RegularFile file(path);
  const bool headerOnly = (flags & FIF_LOAD_NOPIXELS) != 0;
  std::FILE* const stream = file.stream(headerOnly ? RegularFile::Reading::parts : RegularFile::Reading::whole);
  if (stream == nullptr)
    return nullptr;
  FreeImageIO io = readingIO();
  if (headerOnly && format == FIF_JPEG)
    return loadJpegHeader(stream, flags);
  if (!headerOnly && format == FIF_TARGA && !targaRunsFitReader(stream, file.size()))
    return nullptr;
  if (format == FIF_PSD && !psdSectionsWithinFile(stream, file.size()))
    return nullptr;
  if (format == FIF_PNG && !pngChunksWithinFile(stream, file.size()))
    return nullptr;
  return FreeImage_LoadFromHandle(format, &io, stream, flags);
}

}  // namespace brevlan
