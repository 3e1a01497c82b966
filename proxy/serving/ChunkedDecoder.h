#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A chunked body, read strictly. A client's request body: the proxy forwards the bytes it decodes
// here in chunks of its own, so whatever this reading accepts is all the media server can see. The
// media server's reply body: only a body read to its last chunk is passed on as whole.

class ChunkedDecoder
/// Decodes a chunked body from bytes as they arrive. A chunk size is 1 to maxSizeDigits hex digits,
/// then either CRLF or a chunk extension (";" and at most maxLineLength bytes without control bytes
/// other than tab) and CRLF; the chunk's data is followed by CRLF. After the last chunk (size 0)
/// come trailer field lines (checked like head fields, then dropped) and an empty line. Anything
/// else throws BadRequestException.
{
public:
  static constexpr int maxSizeDigits = 16;
  static constexpr std::size_t maxLineLength = 4096;

  struct Step
  {
    std::size_t consumed = 0;  // input bytes used
    std::size_t produced = 0;  // body bytes written to the output
  };

  Step decode(const char* input, std::size_t inputSize, char* output, std::size_t outputSize);
  /// Reads input until it is used up, the output is full, a chunk's data has been produced and its
  /// end reached, or the body has ended. Throws BadRequestException at the first byte that breaks
  /// the framing, and never after producing data in the same call.

  bool done() const;
  /// The last chunk and its trailer have been read.

private:
  enum class State {
    size,
    extension,
    sizeLineFeed,
    data,
    dataCarriageReturn,
    dataLineFeed,
    trailer,
    trailerLineFeed,
    done
  };

  void take(char c);
  void takeSizeDigit(char c);
  void takeExtension(char c);
  void endSizeLine(char c);
  void takeTrailer(char c);
  void endTrailerLine(char c);

  State _state = State::size;
  int _digits = 0;
  std::uint64_t _remaining = 0;
  std::size_t _lineLength = 0;
  std::string _trailerLine;
  std::size_t _trailerFields = 0;
};
