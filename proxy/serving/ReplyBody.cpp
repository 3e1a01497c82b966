/*
 * Delivers the media server's reply body through an istream whose buffer refills one block at a
 * time. underflow picks a reader by framing kind, and each reader fills _block through receive,
 * which wraps the session's reads and turns any library failure into ReplyCutException by way of
 * cut. _taken counts the bytes delivered so far, so that the error can say how far the body got. A
 * chunked body passes through a second buffer, _wire, which holds the raw bytes until
 * ChunkedDecoder writes their data into _block.
 */
#include "serving/ReplyBody.h"

#include "serving/BadRequestException.h"
#include "serving/MediaServerSession.h"

#include <algorithm>
#include <string>
#include <typeinfo>

POCO_IMPLEMENT_EXCEPTION(ReplyCutException, Poco::IOException, "Reply cut")

namespace {

constexpr std::size_t blockSize = 8192;

}  // namespace

ReplyBodyBuf::ReplyBodyBuf(MediaServerSession& session, const ReplyFraming& framing)
    : _session(session), _framing(framing), _block(new char[blockSize])
{}

ReplyBodyBuf::int_type ReplyBodyBuf::underflow()
{
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  std::size_t count = 0;
  switch (_framing.kind)
  {
    case ReplyFraming::length: count = takeLength(); break;
    case ReplyFraming::chunked: count = takeChunked(); break;
    case ReplyFraming::untilClose: count = takeUntilClose(); break;
    case ReplyFraming::none: break;
  }
  // Zero from a reader means the body has ended within its framing; a framing of none ends here at
  // once, with an empty body.
  if (count == 0) return traits_type::eof();
  _taken += count;
  setg(_block.get(), _block.get(), _block.get() + count);
  return traits_type::to_int_type(*gptr());
}

std::size_t ReplyBodyBuf::takeLength()
{
  // Each read asks for at most the bytes left, so _taken never passes contentLength: for a length
  // of 10000 the first read asks for 8192 and the next for at most 1808.
  const std::uint64_t left = _framing.contentLength - _taken;
  if (left == 0) return 0;
  const std::size_t count = receive(_block.get(), static_cast<std::size_t>(std::min<std::uint64_t>(left, blockSize)));
  if (count == 0) cut("its connection closed before its Content-Length of " + std::to_string(_framing.contentLength));
  return count;
}

std::size_t ReplyBodyBuf::takeChunked()
{
  while (!_chunks.done())
  {
    // Raw bytes are fetched only once the decoder has used up the previous receive, so no
    // undecoded byte is overwritten.
    if (_wireBegin == _wireEnd)
    {
      _wire.resize(blockSize);
      _wireBegin = 0;
      _wireEnd = receive(_wire.data(), _wire.size());
      if (_wireEnd == 0) cut("its connection closed before the last chunk");
    }
    ChunkedDecoder::Step step;
    try
    {
      step = _chunks.decode(_wire.data() + _wireBegin, _wireEnd - _wireBegin, _block.get(), blockSize);
    }
    catch (const BadRequestException& fault)
    {
      // The decoder refuses what a client may not send either; in a reply it ends the body there.
      cut("a broken chunked framing, " + fault.message());
    }
    _wireBegin += step.consumed;
    // A step can consume only framing, such as a size line or a CRLF, and produce no data; the
    // loop then goes on until data comes or the last chunk is done.
    if (step.produced > 0) return step.produced;
  }
  return 0;
}

std::size_t ReplyBodyBuf::takeUntilClose()
{
  return receive(_block.get(), blockSize);
}

std::size_t ReplyBodyBuf::receive(char* buffer, std::size_t size)
{
  try
  {
    // A negative count from the session is taken as zero, which each reader treats as the end of
    // the connection's data.
    return static_cast<std::size_t>(std::max(_session.readBodyBytes(buffer, static_cast<std::streamsize>(size)), 0));
  }
  catch (const Poco::Exception& failure)
  {
    cut("its connection failed: " + failure.displayText());
  }
}

void ReplyBodyBuf::cut(const std::string& why) const
{
  throw ReplyCutException("the media server's reply ended after " + std::to_string(_taken) +
                          " bytes of its body: " + why);
}

ReplyBody::ReplyBody(MediaServerSession& session, const ReplyFraming& framing)
    : std::istream(&_buf), _buf(session, framing)
{
  // The body's own exception leaves the stream, instead of a short body that looks complete.
  exceptions(std::ios::badbit);
}
