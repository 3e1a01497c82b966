#include "ImageFile.h"

#include "RegularFile.h"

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
  FreeImageIO io {};
  io.read_proc = readProc;
  io.write_proc = writeProc;
  io.seek_proc = seekProc;
  io.tell_proc = tellProc;
  return io;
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
  return FreeImage_LoadFromHandle(format, &io, stream, flags);
}

}  // namespace brevlan
