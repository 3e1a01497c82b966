#pragma once
// What a JPEG file's markers say before its first scan, read without decoding anything.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace brevlan {

// The frame and first scan of a JPEG file.
struct JpegHeader {
  long width = 0;
  long height = 0;
  // The picture comes in several scans (progressive, or components in scans of their own): the
  // decoder then gathers the coefficients of the whole picture, at its full size, before it gives
  // a single line, whatever scale it is asked for.
  bool multiScan = false;
  // The file's bytes from its start to the end of the first scan's header.
  std::string bytes;

  // One marker segment in `bytes`: its code and where it starts (at its 0xFF) and ends.
  struct Segment {
    int marker;
    size_t start;
    size_t end;
  };
  // The segments up to the first scan header, that one included, in file order.
  std::vector<Segment> segments;
  // The ids of the quantisation tables defined before the first scan.
  std::vector<int> quantisationTables;
};

// The most header bytes read: markers before the first scan are segments of at most 64 KiB, and
// real files hold a few of them.
constexpr size_t maxJpegHeaderBytes = size_t(16) << 20;

// Reads the markers from the stream's position (the file's start) up to the first scan's header, as
// the decoder reads them (past the file's end it reads end-of-image markers, as the decoder does).
// Nothing when the file is no JPEG, is one the decoder refuses before its first scan (another kind
// of frame, a second frame, an unknown marker), ends before a frame and a scan header, or holds
// more than maxJpegHeaderBytes before its first scan.
std::optional<JpegHeader> readJpegHeader(std::FILE* stream);

// A JPEG of the same frame and tables, for the picture library's header read: it gives the
// file's own size and colours, without two costs of reading the file itself. It ends after one
// scan header that holds every component, so no scan is gathered (a file in several scans is
// otherwise read whole first); and it holds no metadata segments (EXIF, XMP, ICC profiles, IPTC,
// comments), whose readers in the library break on damaged blocks. The segments the decoder reads
// for the colours (JFIF, Adobe) are kept. Nothing when no such scan can be written (more
// components than a scan holds).
std::optional<std::string> headerForReading(const JpegHeader& header);

}  // namespace brevlan
