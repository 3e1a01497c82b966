#pragma once

#include <Poco/Net/StreamSocket.h>

#include <ostream>

// A stream body without length or chunking needs no framing: its bytes can go to the client's
// socket as they are, one send per write instead of the response stream's 4 KiB pieces.

class ConnectionStreamBuf : public std::streambuf
/// An unbuffered stream buffer that sends every write to a socket at once, whole.
{
public:
  explicit ConnectionStreamBuf(Poco::Net::StreamSocket& socket);

protected:
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  /// Sends all bytes; returns fewer when the socket fails (the client went away).

  int_type overflow(int_type c) override;
  /// Sends one byte.

private:
  Poco::Net::StreamSocket& _socket;
};

class ConnectionStream : public std::ostream
/// An output stream over ConnectionStreamBuf.
{
public:
  explicit ConnectionStream(Poco::Net::StreamSocket& socket);

private:
  ConnectionStreamBuf _buf;
};
