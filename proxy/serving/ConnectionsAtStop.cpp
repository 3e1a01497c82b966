/*
 * Keeps one process-wide list of the sockets the stop must end, under one mutex: each Registration
 * adds its socket when built and removes it when destroyed, and end marks the stop begun and ends
 * the matching sockets.
 */
#include "serving/ConnectionsAtStop.h"

#include "serving/ConnectionEnd.h"

#include <Poco/Exception.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct Registry
{
  std::mutex mutex;
  std::vector<std::pair<Poco::Net::StreamSocket, ConnectionsAtStop::Ending>> sockets;
  bool stopping = false;
};

Registry& registry()
{
  static Registry connections;
  return connections;
}

// A socket already closed is left alone.
void endQuietly(Poco::Net::StreamSocket& socket, ConnectionsAtStop::Ending ending)
{
  // A reset leaves the descriptor open, because another thread may still be blocked on it.
  if (ending == ConnectionsAtStop::Ending::reset)
  {
    resetUnderway(socket);
    return;
  }
  try
  {
    socket.shutdown();
  }
  catch (const Poco::Exception&)
  {}
}

}  // namespace

ConnectionsAtStop::Registration::Registration(const Poco::Net::StreamSocket& socket, Ending ending) : _socket(socket)
{
  Registry& connections = registry();
  const std::lock_guard<std::mutex> lock(connections.mutex);
  // This runs under the lock, so a concurrent end cannot miss the socket; it is listed all the
  // same, and the destructor removes it.
  if (connections.stopping) endQuietly(_socket, ending);
  connections.sockets.emplace_back(_socket, ending);
}

ConnectionsAtStop::Registration::~Registration()
{
  Registry& connections = registry();
  const std::lock_guard<std::mutex> lock(connections.mutex);
  const auto found = std::find_if(connections.sockets.begin(), connections.sockets.end(), [this](const auto& entry) {
    return entry.first == _socket;
  });
  if (found != connections.sockets.end()) connections.sockets.erase(found);
}

void ConnectionsAtStop::end(Ending ending)
{
  Registry& connections = registry();
  const std::lock_guard<std::mutex> lock(connections.mutex);
  connections.stopping = true;
  for (auto& [socket, itsEnding] : connections.sockets)
  {
    // Only sockets of the given ending are ended here, but stopping now makes later registrations
    // of either kind end at once.
    if (itsEnding == ending) endQuietly(socket, ending);
  }
}

bool ConnectionsAtStop::stopping()
{
  Registry& connections = registry();
  const std::lock_guard<std::mutex> lock(connections.mutex);
  return connections.stopping;
}
