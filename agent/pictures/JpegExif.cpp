#include "pictures/JpegExif.h"

#include <cstring>

namespace brevlan {
namespace {

constexpr int app1 = 0xE1;
constexpr juce::uint16 orientationTag = 0x0112;
constexpr juce::uint16 exifDirectoryTag = 0x8769;
constexpr juce::uint16 shortType = 3;
// Tag types 1 to 12 are known; the library stops reading a directory at any other.
constexpr juce::uint16 lastKnownType = 12;

// The TIFF structure inside one EXIF block, bounds-checked on every read.
class TiffBlock {
public:
  TiffBlock(const unsigned char* data, size_t size, bool bigEndian) : data_(data), size_(size), bigEndian_(bigEndian) {}

  bool has(size_t at, size_t count) const { return at <= size_ && count <= size_ - at; }

  juce::uint16 u16(size_t at) const
  {
    return static_cast<juce::uint16>(bigEndian_ ? (data_[at] << 8) | data_[at + 1] : data_[at] | (data_[at + 1] << 8));
  }

  juce::uint32 u32(size_t at) const
  {
    const juce::uint32 first = u16(at);
    const juce::uint32 second = u16(at + 2);
    return bigEndian_ ? (first << 16) | second : first | (second << 16);
  }

private:
  const unsigned char* data_;
  size_t size_;
  bool bigEndian_;
};

// An Orientation tag as the library keeps it: the last one of a directory, whatever its type.
struct OrientationTag {
  bool present = false;
  std::optional<juce::uint16> value;  // its first 16 bits when it is a SHORT with a value
};

// What one directory says: its orientation and where the EXIF directory is.
struct Directory {
  OrientationTag orientation;
  std::optional<juce::uint32> exifDirectory;
};

size_t typeWidth(juce::uint16 type)
{
  static const size_t widths[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
  return widths[type];
}

// Where an entry's value sits: in the entry when it takes up to four bytes, else at the offset the
// entry holds. Nothing when that lies outside the block (the library skips such an entry).
std::optional<size_t> valueAt(const TiffBlock& block, size_t entry, juce::uint16 type)
{
  const juce::uint64 bytes = juce::uint64(block.u32(entry + 4)) * typeWidth(type);
  if (bytes > 0xFFFFFFFFu)
    return std::nullopt;
  if (bytes <= 4)
    return entry + 8;
  const juce::uint32 at = block.u32(entry + 8);
  if (!block.has(at, static_cast<size_t>(bytes)))
    return std::nullopt;
  return at;
}

Directory readDirectory(const TiffBlock& block, juce::uint32 at)
{
  Directory directory;
  if (!block.has(at, 2))
    return directory;
  const juce::uint16 entries = block.u16(at);
  // The library passes over a directory whose entries run past the block.
  if (!block.has(at, size_t(entries) * 12))
    return directory;
  for (juce::uint16 index = 0; index < entries; ++index) {
    const size_t entry = size_t(at) + 2 + size_t(index) * 12;
    if (!block.has(entry, 12))
      break;
    const juce::uint16 tag = block.u16(entry);
    const juce::uint16 type = block.u16(entry + 2);
    if (type == 0 || type > lastKnownType)
      break;
    const std::optional<size_t> value = valueAt(block, entry, type);
    if (!value)
      continue;
    if (tag == orientationTag) {
      const bool usable = type == shortType && block.u32(entry + 4) > 0;
      directory.orientation = {true, usable ? std::optional<juce::uint16>(block.u16(*value)) : std::nullopt};
    }
    if (tag == exifDirectoryTag && block.has(*value, 4))
      directory.exifDirectory = block.u32(*value);
  }
  return directory;
}

// The orientations of one APP1 segment's body: from the first directory and from the EXIF one.
struct BlockOrientation {
  OrientationTag main;
  OrientationTag exif;
};

BlockOrientation readBlock(const unsigned char* body, size_t size)
{
  static const unsigned char signature[6] = {'E', 'x', 'i', 'f', 0, 0};
  if (size < 6 + 8 || std::memcmp(body, signature, sizeof signature) != 0)
    return {};
  const unsigned char* tiff = body + 6;
  const size_t length = size - 6;
  const bool little = std::memcmp(tiff, "II\x2A\0", 4) == 0;
  const bool big = std::memcmp(tiff, "MM\0\x2A", 4) == 0;
  if (!little && !big)
    return {};
  const TiffBlock block(tiff, length, big);
  const juce::uint32 first = block.u32(4);
  const Directory main = readDirectory(block, first);
  BlockOrientation found{main.orientation, {}};
  if (main.exifDirectory && *main.exifDirectory != first)
    found.exif = readDirectory(block, *main.exifDirectory).orientation;
  return found;
}

}  // namespace

std::optional<juce::uint16> jpegExifOrientation(const JpegHeader& header)
{
  OrientationTag main;
  OrientationTag exif;
  for (const JpegHeader::Segment& segment : header.segments) {
    if (segment.marker != app1)
      continue;
    const auto* body = reinterpret_cast<const unsigned char*>(header.bytes.data()) + segment.start + 4;
    const BlockOrientation found = readBlock(body, segment.end - segment.start - 4);
    if (found.main.present)
      main = found.main;
    if (found.exif.present)
      exif = found.exif;
  }
  // A tag in the first directory is the one looked at, usable or not.
  return main.present ? main.value : exif.value;
}

}  // namespace brevlan
