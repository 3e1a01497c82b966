#pragma once

#include "serving/ChunkedDecoder.h"

#include <Poco/Exception.h>

#include <cstdint>
#include <istream>
#include <memory>
#include <vector>

// The media server's reply body as its framing delimits it: the bytes of its "Content-Length", the
// data of a chunked body (read as strictly as a client's), or everything up to the end of its
// connection. A body that ends before its framing does (the media server closed or reset its
// connection mid-body, never sent the last chunk, broke the chunked framing or fell silent past
// the session's timeout) throws ReplyCutException from the stream, so that no reader takes a cut
// reply for a whole one.

class MediaServerSession;

POCO_DECLARE_EXCEPTION(, ReplyCutException, Poco::IOException)

struct ReplyFraming
{
  enum Kind { none, length, chunked, untilClose };

  Kind kind = none;
  std::uint64_t contentLength = 0;  // the body's length when kind is length
};

class ReplyBodyBuf : public std::streambuf
/// Reads the body from the session's connection.
{
public:
  ReplyBodyBuf(MediaServerSession& session, const ReplyFraming& framing);

protected:
  int_type underflow() override;
  /// The next body byte; throws ReplyCutException when the body ends before its framing does.

private:
  std::size_t takeLength();
  std::size_t takeChunked();
  std::size_t takeUntilClose();
  std::size_t receive(char* buffer, std::size_t size);
  [[noreturn]] void cut(const std::string& why) const;

  MediaServerSession& _session;
  const ReplyFraming _framing;
  std::uint64_t _taken = 0;  // body bytes read so far
  ChunkedDecoder _chunks;
  // Left uninitialised: most bodies fill a few hundred bytes of it.
  const std::unique_ptr<char[]> _block;
  std::vector<char> _wire;  // a chunked body's bytes as received, not yet decoded
  std::size_t _wireBegin = 0;
  std::size_t _wireEnd = 0;
};

class ReplyBody : public std::istream
/// An input stream over ReplyBodyBuf whose read errors throw the reader's own exception.
{
public:
  ReplyBody(MediaServerSession& session, const ReplyFraming& framing);

private:
  ReplyBodyBuf _buf;
};
