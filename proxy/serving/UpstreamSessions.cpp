/*
 * Keeps one process-wide list of media-server sockets, guarded by one mutex, so that the stop can
 * shut them all down. A Registration lists its socket for its own lifetime. abortAll sets the
 * stopping flag and shuts every listed socket. A Registration made after that shuts its own socket
 * at once, and both decisions are taken under the same lock, so no socket slips between them.
 */
#include "serving/UpstreamSessions.h"

#include <Poco/Exception.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct Registry
{
  std::mutex mutex;
  std::vector<Poco::Net::StreamSocket> sockets;
  bool stopping = false;
};

Registry& registry()
{
  static Registry sessions;
  return sessions;
}

// A blocked read on the socket returns end of file; a socket already closed is left alone.
void shutdownQuietly(Poco::Net::StreamSocket& socket)
{
  try
  {
    socket.shutdown();
  }
  catch (const Poco::Exception&)
  {}
}

}  // namespace

UpstreamSessions::Registration::Registration(const Poco::Net::StreamSocket& socket) : _socket(socket)
{
  Registry& sessions = registry();
  const std::lock_guard<std::mutex> lock(sessions.mutex);
  // The socket is still listed after the shutdown, so the destructor's removal finds it.
  if (sessions.stopping) shutdownQuietly(_socket);
  sessions.sockets.push_back(_socket);
}

UpstreamSessions::Registration::~Registration()
{
  Registry& sessions = registry();
  const std::lock_guard<std::mutex> lock(sessions.mutex);
  const auto found = std::find(sessions.sockets.begin(), sessions.sockets.end(), _socket);
  if (found != sessions.sockets.end()) sessions.sockets.erase(found);
}

void UpstreamSessions::abortAll()
{
  Registry& sessions = registry();
  const std::lock_guard<std::mutex> lock(sessions.mutex);
  sessions.stopping = true;
  for (Poco::Net::StreamSocket& socket : sessions.sockets)
    shutdownQuietly(socket);
}

bool UpstreamSessions::aborted()
{
  Registry& sessions = registry();
  const std::lock_guard<std::mutex> lock(sessions.mutex);
  return sessions.stopping;
}
