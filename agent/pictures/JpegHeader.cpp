#include "pictures/JpegHeader.h"

#include <algorithm>

namespace brevlan {
namespace {

// Marker codes (the byte after 0xFF).
constexpr int startOfImage = 0xD8;
constexpr int endOfImage = 0xD9;
constexpr int startOfScan = 0xDA;
constexpr int quantisationTables = 0xDB;
constexpr int huffmanTables = 0xC4;

// The frames the decoder takes: sequential and progressive, Huffman or arithmetic coded.
bool isFrame(int marker)
{
  return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}

bool isProgressiveFrame(int marker)
{
  return marker == 0xC2 || marker == 0xCA;
}

// Markers that stand alone, without a segment: restarts and TEM.
bool standsAlone(int marker)
{
  return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
}

// Segments the decoder reads or skips before the first scan: tables, restart interval, line
// count, application data and comments. Any other marker there (other frame kinds, reserved
// codes) makes it refuse the file.
bool isKnownSegment(int marker)
{
  return marker == huffmanTables || marker == 0xCC || marker == quantisationTables || marker == 0xDD ||
         marker == 0xDC || (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

// Application segments and comments, except the two the decoder reads itself for the colours:
// JFIF (APP0) and Adobe (APP14).
bool isMetadata(int marker)
{
  return (marker >= 0xE1 && marker <= 0xED) || marker == 0xEF || marker == 0xFE;
}

unsigned char at(const std::string& bytes, size_t index)
{
  return static_cast<unsigned char>(bytes[index]);
}

int bigEndian16(const std::string& bytes, size_t index)
{
  return (at(bytes, index) << 8) | at(bytes, index + 1);
}

// Reads the file's bytes into the header as the decoder reads its markers. Past the end of the
// file the decoder reads an end-of-image marker, again and again (0xFF 0xD9 ...): so does this
// reader, so that a file cut inside a segment reads as the decoder reads it.
class MarkerReader {
public:
  MarkerReader(std::FILE* stream, std::string& bytes) : stream_(stream), bytes_(bytes) {}

  int byte()
  {
    if (bytes_.size() >= maxJpegHeaderBytes)
      return EOF;
    int value = ended_ ? EOF : std::fgetc(stream_);
    if (value == EOF) {
      ended_ = true;
      value = padding();
    }
    bytes_.push_back(static_cast<char>(value));
    return value;
  }

  // The next marker code, found as the decoder finds it: bytes other than 0xFF before it and
  // repeated 0xFF fill bytes are passed over, and so is a stuffed 0xFF 0x00 pair. EOF when the
  // header grows beyond its bound.
  int nextMarker()
  {
    for (;;) {
      int value = byte();
      while (value != EOF && value != 0xFF)
        value = byte();
      while (value == 0xFF)
        value = byte();
      if (value != 0)
        return value;
    }
  }

  // A segment's length field: big-endian, counting itself. Nothing beyond the bound.
  std::optional<size_t> length()
  {
    const int high = byte();
    const int low = byte();
    if (high == EOF || low == EOF)
      return std::nullopt;
    return static_cast<size_t>((high << 8) | low);
  }

  // Reads `count` more bytes; false beyond the bound.
  bool take(size_t count)
  {
    if (count > maxJpegHeaderBytes - bytes_.size())
      return false;
    const size_t start = bytes_.size();
    bytes_.resize(start + count);
    const size_t read = ended_ ? 0 : std::fread(&bytes_[start], 1, count, stream_);
    if (read < count)
      ended_ = true;
    for (size_t at = start + read; at < start + count; ++at)
      bytes_[at] = static_cast<char>(padding());
    return true;
  }

  size_t position() const { return bytes_.size(); }

private:
  int padding()
  {
    const int value = nextPadding_;
    nextPadding_ = value == 0xFF ? endOfImage : 0xFF;
    return value;
  }

  std::FILE* stream_;
  std::string& bytes_;
  bool ended_ = false;
  int nextPadding_ = 0xFF;
};

// The frame header: precision, height, width, component count, then three bytes per component
// (id, sampling factors, quantisation table).
bool readFrame(JpegHeader& header, size_t body, size_t length)
{
  if (length < 8 || length != 8 + 3 * size_t(at(header.bytes, body + 5)))
    return false;
  header.height = bigEndian16(header.bytes, body + 1);
  header.width = bigEndian16(header.bytes, body + 3);
  return true;
}

// A quantisation segment's tables: each an id byte (precision in its upper half), then 64 entries
// of one or two bytes.
void readTableIds(JpegHeader& header, size_t body, size_t end)
{
  for (size_t table = body; table < end; table += 1 + ((at(header.bytes, table) >> 4) != 0 ? 128 : 64))
    header.quantisationTables.push_back(at(header.bytes, table) & 0x0F);
}

// Walks the segments up to the first scan header.
bool readSegments(MarkerReader& reader, JpegHeader& header)
{
  std::optional<int> frameComponents;
  for (;;) {
    const int marker = reader.nextMarker();
    if (marker == EOF || marker == startOfImage || marker == endOfImage)
      return false;
    if (standsAlone(marker))
      continue;
    if (!isFrame(marker) && marker != startOfScan && !isKnownSegment(marker))
      return false;
    const size_t start = reader.position() - 2;
    const std::optional<size_t> length = reader.length();
    // The decoder takes a length below 2 in a segment it only skips or keeps as an empty one.
    const bool skipped = (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE || marker == 0xDC;
    if (!length || (*length < 2 && !skipped) || !reader.take(std::max<size_t>(*length, 2) - 2))
      return false;
    header.segments.push_back({marker, start, reader.position()});
    const size_t body = start + 4;
    if (isFrame(marker)) {
      if (frameComponents || !readFrame(header, body, *length))
        return false;
      frameComponents = at(header.bytes, body + 5);
      header.multiScan = isProgressiveFrame(marker);
    } else if (marker == quantisationTables) {
      readTableIds(header, body, reader.position());
    } else if (marker == startOfScan) {
      const int components = *length >= 3 ? at(header.bytes, body) : 0;
      if (!frameComponents || components < 1 || components > 4 || *length != 6 + 2 * size_t(components))
        return false;
      header.multiScan = header.multiScan || components < *frameComponents;
      return true;
    }
  }
}

}  // namespace

std::optional<JpegHeader> readJpegHeader(std::FILE* stream)
{
  JpegHeader header;
  MarkerReader reader(stream, header.bytes);
  if (reader.byte() != 0xFF || reader.byte() != startOfImage || !readSegments(reader, header))
    return std::nullopt;
  return header;
}

std::optional<std::string> headerForReading(const JpegHeader& header)
{
  const std::string& bytes = header.bytes;
  const auto frame = std::find_if(header.segments.begin(), header.segments.end(),
                                  [](const JpegHeader::Segment& segment) { return isFrame(segment.marker); });
  if (frame == header.segments.end())
    return std::nullopt;
  const int components = at(bytes, frame->start + 9);
  if (components < 1 || components > 4)
    return std::nullopt;

  std::string sequential = bytes.substr(frame->start, frame->end - frame->start);
  // The same kind of coding, sequential.
  if (frame->marker == 0xC2 || frame->marker == 0xCA)
    sequential[1] = static_cast<char>(frame->marker == 0xC2 ? 0xC1 : 0xC9);
  std::string scan("\xFF\xDA\0", 3);
  scan.push_back(static_cast<char>(6 + 2 * components));
  scan.push_back(static_cast<char>(components));
  for (int i = 0; i < components; ++i) {
    const size_t component = 10 + 3 * size_t(i);
    // One block of each component per unit, so any components fit in one scan; and a table that
    // is defined now (a progressive file may define a component's table just before its own scan).
    sequential[component + 1] = 0x11;
    const auto& tables = header.quantisationTables;
    if (!tables.empty() && std::find(tables.begin(), tables.end(), at(sequential, component + 2)) == tables.end())
      sequential[component + 2] = static_cast<char>(tables.front());
    scan.push_back(sequential[component]);
    scan.push_back('\0');
  }
  scan.append("\x00\x3F\x00", 3);

  // The segments before the first scan as they stand, except the frame, rewritten, the metadata,
  // and the Huffman tables: the single scan uses the decoder's standard ones, which are always
  // sound.
  std::string rewritten = bytes.substr(0, 2);
  size_t copied = 2;
  for (const JpegHeader::Segment& segment : header.segments) {
    if (segment.marker == startOfScan)
      break;
    rewritten.append(bytes, copied, segment.start - copied);
    if (segment.start == frame->start)
      rewritten += sequential;
    else if (segment.marker != huffmanTables && !isMetadata(segment.marker))
      rewritten.append(bytes, segment.start, segment.end - segment.start);
    copied = segment.end;
  }
  return rewritten + scan + "\xFF\xD9";
}

}  // namespace brevlan
