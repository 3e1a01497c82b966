#pragma once

#include "serving/ChunkedDecoder.h"
#include "serving/ClientInput.h"
#include "serving/RequestFraming.h"

#include <istream>
#include <vector>

// A request's body as its framing delimits it: the bytes of a "Content-Length", the decoded data
// of a chunked body, or nothing. A body that breaks its framing, or ends before it is complete,
// throws from the stream, so that nothing it holds is forwarded as if it were whole.

class RequestBodyBuf : public std::streambuf
/// Reads the body from the client's input.
{
public:
  RequestBodyBuf(ClientInput& input, const BodyFraming& framing);

  void readAhead(std::size_t limit);
  /// Reads and decodes the body's first limit bytes (all of a shorter body) before any is taken
  /// from the stream. Throws BadRequestException when they break the framing or the client's
  /// input ends before them.

  bool ended() const;
  /// Whether the body's last byte (a chunked body's last chunk and trailer) has been taken from the
  /// client's input.

protected:
  int_type underflow() override;
  /// The next body byte; throws as readAhead does.

private:
  std::size_t decode(char* output, std::size_t size);
  std::size_t takeLength(char* output, std::size_t size);
  std::size_t takeChunked(char* output, std::size_t size);
  void needInput();

  ClientInput& _input;
  const BodyFraming _framing;
  std::uint64_t _lengthLeft;
  ChunkedDecoder _chunks;
  std::vector<char> _block;
};

class RequestBody : public std::istream
/// An input stream over RequestBodyBuf whose read errors throw the reader's own exception.
{
public:
  RequestBody(ClientInput& input, const BodyFraming& framing);

  void readAhead(std::size_t limit);
  /// See RequestBodyBuf::readAhead.

  bool ended() const;
  /// See RequestBodyBuf::ended.

private:
  RequestBodyBuf _buf;
};
