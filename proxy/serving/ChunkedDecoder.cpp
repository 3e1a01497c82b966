/*
 * Decodes a chunked body as a state machine: decode copies chunk data in bulk and hands each
 * framing byte to take, which dispatches on _state. Size digits build _remaining, which then
 * counts down the chunk's data. Size 0 leads to trailer lines, each checked by parseFieldLine,
 * until an empty line ends the body. Every broken rule throws BadRequestException through refuse.
 */
#include "serving/ChunkedDecoder.h"

#include "serving/BadRequestException.h"
#include "serving/RequestHead.h"

#include <algorithm>
#include <cstring>

namespace {

// Gives 0 to 15 for a hex digit of either case, and -1 for any other byte, which then ends the
// size.
int hexValue(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isControl(char c)
{
  const auto byte = static_cast<unsigned char>(c);
  // Tab passes in an extension; DEL and every other byte below 0x20 are refused.
  return (byte < 0x20 && byte != '\t') || byte == 0x7f;
}

[[noreturn]] void refuse(const char* why)
{
  throw BadRequestException(why);
}

void expect(char c, char wanted, const char* why)
{
  if (c != wanted) refuse(why);
}

}  // namespace

ChunkedDecoder::Step ChunkedDecoder::decode(const char* input,
                                            std::size_t inputSize,
                                            char* output,
                                            std::size_t outputSize)
{
  Step step;
  while (step.consumed < inputSize && _state != State::done)
  {
    if (_state != State::data)
    {
      // A chunk's data is handed over before the bytes after it are read: they may break the
      // framing, and a cut reply still passes on what came before the break.
      if (step.produced > 0) break;
      take(input[step.consumed++]);
      continue;
    }
    // The output is full, so the call returns what it produced, and the rest of the data waits for
    // the next call.
    if (step.produced == outputSize) break;
    // With 10 data bytes left, 4 input bytes and room for 100, 4 are copied and the state stays
    // data.
    const std::size_t count = static_cast<std::size_t>(
        std::min<std::uint64_t>(_remaining, std::min(inputSize - step.consumed, outputSize - step.produced)));
    std::memcpy(output + step.produced, input + step.consumed, count);
    step.consumed += count;
    step.produced += count;
    _remaining -= count;
    if (_remaining == 0) _state = State::dataCarriageReturn;
  }
  return step;
}

bool ChunkedDecoder::done() const
{
  return _state == State::done;
}

void ChunkedDecoder::take(char c)
{
  switch (_state)
  {
    case State::size: return takeSizeDigit(c);
    case State::extension: return takeExtension(c);
    case State::sizeLineFeed: return endSizeLine(c);
    case State::dataCarriageReturn:
      expect(c, '\r', "chunk data not followed by CRLF");
      _state = State::dataLineFeed;
      return;
    case State::dataLineFeed:
      expect(c, '\n', "chunk data not followed by CRLF");
      _state = State::size;
      return;
    case State::trailer: return takeTrailer(c);
    case State::trailerLineFeed: return endTrailerLine(c);
    case State::data:
    case State::done: return;
  }
}

void ChunkedDecoder::takeSizeDigit(char c)
{
  const int value = hexValue(c);
  if (value >= 0)
  {
    // Sixteen hex digits fill 64 bits, so _remaining cannot overflow; leading zeros count as
    // digits too.
    if (++_digits > maxSizeDigits) refuse("a chunk size of too many digits");
    _remaining = _remaining * 16 + static_cast<std::uint64_t>(value);
    return;
  }
  // This is checked before ';' or CR, so a size line such as ";ext" or a bare CRLF is refused.
  if (_digits == 0) refuse("a chunk size that is not a hex number");
  if (c == ';')
  {
    _lineLength = 0;
    _state = State::extension;
    return;
  }
  expect(c, '\r', "a chunk size that is not a hex number");
  _state = State::sizeLineFeed;
}

void ChunkedDecoder::takeExtension(char c)
{
  if (c == '\r')
  {
    _state = State::sizeLineFeed;
    return;
  }
  if (isControl(c)) refuse("a control byte in a chunk extension");
  if (++_lineLength > maxLineLength) refuse("a chunk extension too long");
}

void ChunkedDecoder::endSizeLine(char c)
{
  expect(c, '\n', "a chunk size line not ended by CRLF");
  // _remaining needs no reset: the chunk's data counted it down to 0. A size of 0 therefore
  // selects the trailer.
  _digits = 0;
  _state = _remaining == 0 ? State::trailer : State::data;
}

void ChunkedDecoder::takeTrailer(char c)
{
  if (c == '\r')
  {
    _state = State::trailerLineFeed;
    return;
  }
  // A line feed only ends a line after a carriage return: taken into the line, it would leave the
  // body waiting for a carriage return that a client ending its lines in bare line feeds never sends.
  if (c == '\n') refuse("a trailer line not ended by CRLF");
  if (_trailerLine.size() == maxLineLength) refuse("a trailer line too long");
  _trailerLine.push_back(c);
}

void ChunkedDecoder::endTrailerLine(char c)
{
  expect(c, '\n', "a trailer line not ended by CRLF");
  if (_trailerLine.empty())
  {
    _state = State::done;
    return;
  }
  // The empty line that ends the body is not counted; any trailer field beyond maxHeadFields is
  // refused.
  if (++_trailerFields > maxHeadFields) refuse("too many trailer fields");
  parseFieldLine(_trailerLine);
  _trailerLine.clear();
  _state = State::trailer;
}
