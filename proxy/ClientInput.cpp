/*
 * Buffers one client's bytes in a single fixed buffer of maxHeadSize. readHead receives until the
 * blank line that ends the request head, returns the head, and leaves any body bytes already read
 * between _begin and _end. fill, data, size and consume then hand out those bytes and receive more
 * once they are used up. readHead comes first, because fill rewinds the buffer only after the
 * head's leftover bytes are consumed.
 */
#include "ClientInput.h"

#include "BadRequestException.h"

#include <Poco/Exception.h>

#include <algorithm>
#include <cstring>

namespace {

const char headEnd[] = "\r\n\r\n";
constexpr std::size_t headEndSize = sizeof headEnd - 1;

// A socket timeout of zero means none at all, so the last moments before the deadline count as
// the deadline itself.
constexpr std::chrono::milliseconds shortestWait(1);

}  // namespace

ClientInput::ClientInput(Poco::Net::StreamSocket& socket, Poco::Timespan bodyTimeout):
  _socket(socket),
  _bodyTimeout(bodyTimeout),
  _buffer(new char[maxHeadSize])
{
}

std::optional<std::string> ClientInput::readHead(std::chrono::steady_clock::time_point deadline)
{
  std::size_t searched = 0;
  for (;;)
  {
    const char* const found = std::search(_buffer.get() + searched, _buffer.get() + _end, headEnd, headEnd + headEndSize);
    if (found != _buffer.get() + _end)
    {
      const std::size_t length = static_cast<std::size_t>(found - _buffer.get()) + headEndSize;
      _begin = length;
      return std::string(_buffer.get(), length);
    }
    if (_end == maxHeadSize) throw BadRequestException("a request head larger than 64 KiB");
    // The terminator may straddle the old end, so the next search starts headEndSize - 1 bytes
    // back: with _end 10, it starts at 7.
    searched = _end >= headEndSize ? _end - headEndSize + 1 : 0;
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    if (left < shortestWait) return std::nullopt;
    try
    {
      // Zero bytes means the client closed before sending a full head.
      if (receive(Poco::Timespan(left.count())) == 0) return std::nullopt;
    }
    catch (const Poco::TimeoutException&)
    {
      return std::nullopt;
    }
  }
}

bool ClientInput::fill()
{
  if (_begin < _end) return true;
  // Rewinding once everything is consumed lets each receive use the whole buffer.
  _begin = _end = 0;
  return receive(_bodyTimeout) > 0;
}

const char* ClientInput::data() const
{
  return _buffer.get() + _begin;
}

std::size_t ClientInput::size() const
{
  return _end - _begin;
}

void ClientInput::consume(std::size_t count)
{
  _begin += std::min(count, size());
}

std::size_t ClientInput::receive(Poco::Timespan timeout)
{
  // The socket timeout is set only when it changes, saving a system call per receive.
  if (timeout != _timeout)
  {
    _socket.setReceiveTimeout(timeout);
    _timeout = timeout;
  }
  const int count = _socket.receiveBytes(_buffer.get() + _end, static_cast<int>(maxHeadSize - _end));
  _end += static_cast<std::size_t>(std::max(count, 0));
  return static_cast<std::size_t>(std::max(count, 0));
}
