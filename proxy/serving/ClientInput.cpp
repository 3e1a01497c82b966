#include "serving/ClientInput.h"

#include "serving/BadRequestException.h"

#include <Poco/Exception.h>

#include <algorithm>

namespace {

// The head ends at its first empty line: a line feed followed by another, or by a carriage return
// and another. A head whose lines end in a bare line feed is ended there too, so that it is refused
// at once instead of when its deadline passes; only CRLF lines pass the head's checks.
// Returns the head's length, or 0 when [from, end) completes no head.
std::size_t headLength(const char* buffer, std::size_t from, std::size_t end)
{
  for (std::size_t feed = from; feed < end; ++feed)
  {
    if (buffer[feed] != '\n') continue;
    if (feed + 1 < end && buffer[feed + 1] == '\n') return feed + 2;
    if (feed + 2 < end && buffer[feed + 1] == '\r' && buffer[feed + 2] == '\n') return feed + 3;
  }
  return 0;
}

// A head end found from here on may begin in the last two bytes already searched.
constexpr std::size_t headEndOverlap = 2;

// A socket timeout of zero means none at all, so the last moments before the deadline count as
// the deadline itself.
constexpr std::chrono::milliseconds shortestWait(1);

}  // namespace

ClientInput::ClientInput(Poco::Net::StreamSocket& socket, std::chrono::milliseconds bodyDeadline)
    : _socket(socket),
      _bodyTimeout(std::chrono::duration_cast<std::chrono::microseconds>(bodyDeadline).count()),
      _buffer(new char[maxHeadSize])
{}

std::optional<std::string> ClientInput::readHead(std::chrono::steady_clock::time_point deadline)
{
  std::size_t searched = 0;
  std::size_t checked = 0;
  for (;;)
  {
    const std::size_t length = headLength(_buffer.get(), searched, _end);
    if (length > 0)
    {
      _begin = length;
      return std::string(_buffer.get(), length);
    }
    if (_end == maxHeadSize) throw BadRequestException("a request head larger than 64 KiB");
    // Only a head that is not whole yet is followed byte by byte: a whole one is read in full.
    _requestLine.take(_buffer.get() + checked, _end - checked);
    checked = _end;
    searched = _end >= headEndOverlap ? _end - headEndOverlap : 0;
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    if (left < shortestWait) return std::nullopt;
    try
    {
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

void ClientInput::discardUntilEnd(std::chrono::milliseconds bound, std::size_t limit)
{
  const auto deadline = std::chrono::steady_clock::now() + bound;
  std::size_t dropped = size();
  _begin = _end = 0;
  try
  {
    while (dropped < limit)
    {
      const auto left =
          std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
      if (left < shortestWait) return;
      const std::size_t count = receive(Poco::Timespan(left.count()));
      if (count == 0) return;
      dropped += count;
      _end = 0;
    }
  }
  catch (const Poco::Exception&)
  {
    // The client went away or stayed silent to the end: there is nothing left to wait for.
  }
}

std::size_t ClientInput::receive(Poco::Timespan timeout)
{
  if (timeout != _timeout)
  {
    _socket.setReceiveTimeout(timeout);
    _timeout = timeout;
  }
  const int count = _socket.receiveBytes(_buffer.get() + _end, static_cast<int>(maxHeadSize - _end));
  _end += static_cast<std::size_t>(std::max(count, 0));
  return static_cast<std::size_t>(std::max(count, 0));
}
