#include "pictures/PsdSections.h"

#include <cstring>
#include <optional>

namespace brevlan {
namespace {

constexpr size_t headerSize = 26;

// The big-endian number of `bytes` bytes (up to 8) at the stream's position.
std::optional<unsigned long long> readNumber(std::FILE* stream, size_t bytes)
{
  unsigned char buffer[8];
  if (std::fread(buffer, 1, bytes, stream) != bytes)
    return std::nullopt;
  unsigned long long value = 0;
  for (size_t i = 0; i < bytes; ++i)
    value = (value << 8) | buffer[i];
  return value;
}

// Where the section whose length field stands at the stream's position ends, when it lies within
// the file; the stream is left at the section's data.
std::optional<long long> sectionEnd(std::FILE* stream, size_t lengthBytes, long long fileSize)
{
  const long at = std::ftell(stream);
  const std::optional<unsigned long long> length = readNumber(stream, lengthBytes);
  if (at < 0 || !length || *length > static_cast<unsigned long long>(fileSize))
    return std::nullopt;
  const long long end = at + static_cast<long long>(lengthBytes + *length);
  if (end > fileSize)
    return std::nullopt;
  return end;
}

// Walks the resource blocks from the stream's position to `end` as the library does: four bytes
// that are not "8BIM" are passed over; after "8BIM" come an id, a name padded to an even length
// and the size of the block's data, which must end within the section.
bool resourcesWithin(std::FILE* stream, long long end)
{
  for (long at = std::ftell(stream); at >= 0 && at < end; at = std::ftell(stream)) {
    char signature[4];
    if (std::fread(signature, 1, sizeof signature, stream) != sizeof signature)
      return false;
    if (std::memcmp(signature, "8BIM", sizeof signature) != 0)
      continue;
    const std::optional<unsigned long long> idAndNameLength = readNumber(stream, 3);
    if (!idAndNameLength || std::fseek(stream, static_cast<long>((*idAndNameLength & 0xFF) | 1), SEEK_CUR) != 0)
      return false;
    const std::optional<unsigned long long> size = readNumber(stream, 4);
    const long dataStart = std::ftell(stream);
    if (!size || dataStart < 0 || *size > static_cast<unsigned long long>(end - dataStart))
      return false;
    if (std::fseek(stream, static_cast<long>(dataStart + *size + (*size & 1)), SEEK_SET) != 0)
      return false;
  }
  return true;
}

bool sectionsWithin(std::FILE* stream, long long fileSize)
{
  unsigned char header[headerSize];
  if (std::fread(header, 1, sizeof header, stream) != sizeof header)
    return false;
  if (std::memcmp(header, "8BPS", 4) != 0)
    return true;
  // The large document format gives the layer and mask information a 64-bit length.
  const size_t layerLengthBytes = header[4] == 0 && header[5] == 2 ? 8 : 4;
  const std::optional<long long> colourModeEnd = sectionEnd(stream, 4, fileSize);
  if (!colourModeEnd || std::fseek(stream, static_cast<long>(*colourModeEnd), SEEK_SET) != 0)
    return false;
  const std::optional<long long> resourcesEnd = sectionEnd(stream, 4, fileSize);
  if (!resourcesEnd || !resourcesWithin(stream, *resourcesEnd) ||
      std::fseek(stream, static_cast<long>(*resourcesEnd), SEEK_SET) != 0)
    return false;
  return sectionEnd(stream, layerLengthBytes, fileSize).has_value();
}

}  // namespace

bool psdSectionsWithinFile(std::FILE* stream, long long fileSize)
{
  const long start = std::ftell(stream);
  const bool within = start >= 0 && sectionsWithin(stream, fileSize);
  std::clearerr(stream);
  return std::fseek(stream, start, SEEK_SET) == 0 && within;
}

}  // namespace brevlan
