/*
 * Sends an output stream's bytes to a socket with no buffer of its own, so every write reaches
 * xsputn, which calls sendBytes until all bytes are out or the socket fails; single bytes go
 * through overflow.
 */
#include "serving/ConnectionStream.h"

#include <Poco/Exception.h>

ConnectionStreamBuf::ConnectionStreamBuf(Poco::Net::StreamSocket& socket) : _socket(socket) {}

std::streamsize ConnectionStreamBuf::xsputn(const char* data, std::streamsize size)
{
  std::streamsize sent = 0;
  try
  {
    while (sent < size)
    {
      const int count = _socket.sendBytes(data + sent, static_cast<int>(size - sent));
      if (count <= 0) break;
      sent += count;
    }
  }
  catch (const Poco::Exception&)
  {
    // A reset or closed connection: report the short write, the stream turns bad.
  }
  return sent;
}

ConnectionStreamBuf::int_type ConnectionStreamBuf::overflow(int_type c)
{
  // An end-of-file argument sends nothing and reports success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

ConnectionStream::ConnectionStream(Poco::Net::StreamSocket& socket) : std::ostream(&_buf), _buf(socket) {}
