/*
 * Supplies the client's request body as an istream, decoding from the shared ClientInput by
 * framing. A Content-Length counts _lengthLeft down to zero, a chunked body goes through
 * ChunkedDecoder, and no framing yields nothing. readAhead preloads up to limit decoded bytes into
 * _block before the first read, and underflow refills the same buffer once they are taken. A lack
 * of client input before the framing completes throws BadRequestException from needInput.
 */
#include "serving/RequestBody.h"

#include "serving/BadRequestException.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t blockSize = 8192;

}  // namespace

RequestBodyBuf::RequestBodyBuf(ClientInput& input, const BodyFraming& framing)
    : _input(input), _framing(framing), _lengthLeft(framing.kind == BodyFraming::length ? framing.contentLength : 0)
{}

void RequestBodyBuf::readAhead(std::size_t limit)
{
  // The buffer is at least one block even for a small limit, so underflow can reuse it at full
  // size; a limit of 65536 gives a buffer of 65536.
  _block.resize(std::max(limit, blockSize));
  std::size_t have = 0;
  while (have < limit)
  {
    const std::size_t count = decode(_block.data() + have, limit - have);
    // A body shorter than limit stops here at its end: a 100-byte body leaves have at 100 and the
    // rest of the buffer unused.
    if (count == 0) break;
    have += count;
  }
  setg(_block.data(), _block.data(), _block.data() + have);
}

bool RequestBodyBuf::ended() const
{
  switch (_framing.kind)
  {
    case BodyFraming::length: return _lengthLeft == 0;
    case BodyFraming::chunked: return _chunks.done();
    case BodyFraming::none: return true;
  }
  return true;
}

RequestBodyBuf::int_type RequestBodyBuf::underflow()
{
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  // After readAhead the buffer may be larger than a block; it keeps that size rather than
  // shrinking.
  _block.resize(std::max(_block.size(), blockSize));
  const std::size_t count = decode(_block.data(), _block.size());
  if (count == 0) return traits_type::eof();
  setg(_block.data(), _block.data(), _block.data() + count);
  return traits_type::to_int_type(*gptr());
}

// Fills output with at least one body byte; 0 once the body has ended.
std::size_t RequestBodyBuf::decode(char* output, std::size_t size)
{
  switch (_framing.kind)
  {
    case BodyFraming::length: return takeLength(output, size);
    case BodyFraming::chunked: return takeChunked(output, size);
    case BodyFraming::none: return 0;
  }
  return 0;
}

std::size_t RequestBodyBuf::takeLength(char* output, std::size_t size)
{
  if (_lengthLeft == 0) return 0;
  needInput();
  const std::size_t count =
      static_cast<std::size_t>(std::min<std::uint64_t>(_lengthLeft, std::min(size, _input.size())));
  std::memcpy(output, _input.data(), count);
  _input.consume(count);
  _lengthLeft -= count;
  return count;
}

std::size_t RequestBodyBuf::takeChunked(char* output, std::size_t size)
{
  while (!_chunks.done())
  {
    needInput();
    const ChunkedDecoder::Step step = _chunks.decode(_input.data(), _input.size(), output, size);
    _input.consume(step.consumed);
    // A step that consumes only framing produces nothing; input is refilled until data comes or
    // the last chunk and trailer have been read.
    if (step.produced > 0) return step.produced;
  }
  return 0;
}

void RequestBodyBuf::needInput()
{
  // A false result from fill is taken as the end of the input, which makes a truncated body an
  // error instead of a short read.
  if (!_input.fill()) throw BadRequestException("the body ends before its framing does");
}

RequestBody::RequestBody(ClientInput& input, const BodyFraming& framing) : std::istream(&_buf), _buf(input, framing)
{
  // The body's own exception leaves the stream, instead of a short body that looks complete.
  exceptions(std::ios::badbit);
}

void RequestBody::readAhead(std::size_t limit)
{
  _buf.readAhead(limit);
}

bool RequestBody::ended() const
{
  return _buf.ended();
}
