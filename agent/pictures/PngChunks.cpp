/*
 * Walks a PNG's chunks using only their 8-byte length-and-type heads, seeking over each chunk's
 * data rather than reading it. One walk measures the header bytes before the first image data
 * chunk; the other checks that no chunk other than image data reaches past the file's end. Only
 * the check puts the stream back where it was.
 */
#include "pictures/PngChunks.h"

#include "pictures/ByteOrder.h"

#include <cstring>

namespace brevlan {
namespace {

constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A chunk's length, type and checksum around its data.
constexpr juce::int64 chunkFrame = 12;

bool readSignature(std::FILE* stream)
{
  unsigned char head[sizeof signature];
  return std::fread(head, 1, sizeof head, stream) == sizeof head && std::memcmp(head, signature, sizeof signature) == 0;
}

// The length and type of the chunk at the stream's position.
struct ChunkHead {
  juce::int64 length = 0;
  char type[4] = {};

  bool is(const char* name) const { return std::memcmp(type, name, sizeof type) == 0; }
};

std::optional<ChunkHead> readChunkHead(std::FILE* stream)
{
  unsigned char head[8];
  if (std::fread(head, 1, sizeof head, stream) != sizeof head)
    return std::nullopt;
  ChunkHead chunk;
  chunk.length = bigEndian32(head);
  std::memcpy(chunk.type, head + 4, sizeof chunk.type);
  return chunk;
}

bool chunksWithin(std::FILE* stream, juce::int64 fileSize)
{
  if (!readSignature(stream))
    return true;
  juce::int64 offset = sizeof signature;
  for (;;) {
    const std::optional<ChunkHead> chunk = readChunkHead(stream);
    if (!chunk || chunk->is("IEND"))
      return true;
    offset += chunkFrame + chunk->length;
    // Image data may run past the end; any other chunk that does fails the check. Example:
    // signature plus a 13-byte IHDR gives offset 33, then a tEXt declaring 1,000,000 bytes in a
    // 100-byte file lifts it to 1,000,045, so false.
    if (offset > fileSize)
      return chunk->is("IDAT");
    if (std::fseek(stream, static_cast<long>(offset), SEEK_SET) != 0)
      return true;
  }
}

}  // namespace

std::optional<juce::int64> pngBytesBeforeImageData(std::FILE* stream, juce::int64 fileSize)
{
  if (!readSignature(stream))
    return std::nullopt;
  juce::int64 offset = sizeof signature;
  for (;;) {
    const std::optional<ChunkHead> chunk = readChunkHead(stream);
    if (!chunk)
      return std::nullopt;
    // Counted from the signature's end: with only IHDR before IDAT this is 25, its 12 framing
    // bytes plus 13 data bytes.
    if (chunk->is("IDAT"))
      return offset - static_cast<juce::int64>(sizeof signature);
    offset += chunkFrame + chunk->length;
    if (offset > fileSize || std::fseek(stream, static_cast<long>(offset), SEEK_SET) != 0)
      return std::nullopt;
  }
}

bool pngChunksWithinFile(std::FILE* stream, juce::int64 fileSize)
{
  const long start = std::ftell(stream);
  const bool within = start >= 0 && chunksWithin(stream, fileSize);
  // A short read at the file's end leaves the error or end flag set; clearing it first lets the
  // caller read again from the restored position.
  std::clearerr(stream);
  return std::fseek(stream, start, SEEK_SET) == 0 && within;
}

}  // namespace brevlan
