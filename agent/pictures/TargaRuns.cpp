#include "pictures/TargaRuns.h"

#include "pictures/ByteOrder.h"

#include <array>

namespace brevlan {
namespace {

constexpr int headerSize = 18;

bool isRunLength(int imageType)
{
  return imageType == 9 || imageType == 10 || imageType == 11;
}

bool readHeader(std::FILE* stream, std::array<unsigned char, headerSize>& header)
{
  const long start = std::ftell(stream);
  const bool read = start >= 0 && std::fread(header.data(), 1, header.size(), stream) == header.size();
  std::clearerr(stream);
  return std::fseek(stream, start, SEEK_SET) == 0 && read;
}

}  // namespace

bool targaRunsFitReader(std::FILE* stream, long long fileSize)
{
  std::array<unsigned char, headerSize> header{};
  if (!readHeader(stream, header) || !isRunLength(header[2]))
    return true;
  // Where the runs begin at the latest: after the header, the picture's name and a colour map of
  // whole bytes per entry (some depths start them earlier, which leaves their buffer larger).
  const int colourMapEntries = header[1] != 0 ? littleEndian16(&header[5]) : 0;
  const long long runsStart = headerSize + header[0] + colourMapEntries * ((header[7] + 7LL) / 8);
  const long long pixelBytes = (header[16] + 7) / 8;
  const long long rows = littleEndian16(&header[14]);
  return fileSize - runsStart >= rows * pixelBytes;
}

}  // namespace brevlan
