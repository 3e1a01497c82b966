#include "pictures/TiffOrientation.h"

#include "platform/RegularFile.h"

#include <fcntl.h>
#include <tiffio.h>
#include <unistd.h>

#include <memory>

namespace brevlan {
namespace {

// libtiff would print its complaints on standard error, which is the agent's log.
int quiet(TIFF*, void*, const char*, const char*, va_list)
{
  return 1;
}

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

struct OptionsFreer {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

std::unique_ptr<TIFF, TiffCloser> openQuietly(int fd, const juce::String& path)
{
  const std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quiet, nullptr);
  TIFF* const tiff = TIFFFdOpenExt(fd, path.toRawUTF8(), "r", options.get());
  // Once open, libtiff owns the descriptor; a failed open leaves it with us.
  if (tiff == nullptr)
    ::close(fd);
  return std::unique_ptr<TIFF, TiffCloser>(tiff);
}

}  // namespace

std::optional<juce::uint16> tiffOrientation(const juce::String& path)
{
  const RegularFile file(path);
  if (!file.isOpen())
    return std::nullopt;
  // libtiff closes the descriptor it keeps, so it gets a copy of its own.
  const int fd = ::fcntl(file.fd(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0)
    return std::nullopt;
  const auto tiff = openQuietly(fd, path);
  if (tiff == nullptr)
    return std::nullopt;
  uint16_t orientation = 0;
  if (TIFFGetField(tiff.get(), TIFFTAG_ORIENTATION, &orientation) != 1)
    return std::nullopt;
  return static_cast<juce::uint16>(orientation);
}

}  // namespace brevlan
