#include "serving/AcceptingServer.h"

#include <Poco/Exception.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Net/TCPServerConnection.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// How long a failed accept (out of descriptors, say) waits before the next, so that a lasting
// failure does not spin.
constexpr std::chrono::milliseconds acceptRetryDelay(50);
// How long the kernel holds back a connection that has sent nothing yet. Clients send their
// request right after they connect, so a thread is woken once, by a connection it can read at
// once, instead of once for the connection and again for its request; a client that waits is
// handed over after this time all the same.
constexpr int requestWaitSeconds = 1;
// How long the destructor waits for threads still serving a connection.
constexpr std::chrono::seconds threadEndWait(10);

// Ends both directions of a connection, or the listening of a listening socket; a socket that is
// already closed or reset is left as it is.
void shutdownQuietly(const Poco::Net::Socket& socket)
{
  ::shutdown(socket.impl()->sockfd(), SHUT_RDWR);
}

}  // namespace

// Shared by the server and its threads, so that a thread that outlives the server's wait still
// has everything it uses.
struct AcceptingServer::State
{
  State(Poco::Net::TCPServerConnectionFactory::Ptr connectionFactory,
        const Poco::Net::ServerSocket& listenSocket,
        Poco::Net::TCPServerParams::Ptr serverParams)
      : factory(std::move(connectionFactory)), socket(listenSocket), params(std::move(serverParams))
  {}

  void run();
  bool accept(Poco::Net::StreamSocket& connection);
  bool admit(const Poco::Net::StreamSocket& connection);
  void serveWithWaiting(Poco::Net::StreamSocket connection);
  void serve(const Poco::Net::StreamSocket& connection);
  void stop(bool abortCurrent);
  void threadEnded();

  Poco::Net::TCPServerConnectionFactory::Ptr factory;
  Poco::Net::ServerSocket socket;
  const Poco::Net::TCPServerParams::Ptr params;

  mutable std::mutex mutex;
  std::condition_variable changed;
  std::vector<Poco::Net::StreamSocket> serving;
  std::deque<Poco::Net::StreamSocket> waiting;
  int runningThreads = 0;
  bool stopped = false;
};

void AcceptingServer::State::run()
{
  Poco::Net::StreamSocket connection;
  while (accept(connection))
  {
    if (admit(connection)) serveWithWaiting(connection);
    connection = Poco::Net::StreamSocket();
  }
  threadEnded();
}

bool AcceptingServer::State::accept(Poco::Net::StreamSocket& connection)
{
  for (;;)
  {
    try
    {
      connection = socket.acceptConnection();
      return true;
    }
    catch (const Poco::Exception&)
    {
      std::unique_lock<std::mutex> lock(mutex);
      if (changed.wait_for(lock, acceptRetryDelay, [this] { return stopped; })) return false;
    }
  }
}

bool AcceptingServer::State::admit(const Poco::Net::StreamSocket& connection)
{
  const std::lock_guard<std::mutex> lock(mutex);
  if (stopped) return false;
  if (static_cast<int>(serving.size()) < params->getMaxThreads())
  {
    serving.push_back(connection);
    return true;
  }
  if (static_cast<int>(waiting.size()) < params->getMaxQueued()) waiting.push_back(connection);
  return false;
}

// Serves the connection, then those that waited while every place was taken.
void AcceptingServer::State::serveWithWaiting(Poco::Net::StreamSocket connection)
{
  for (;;)
  {
    serve(connection);
    const std::lock_guard<std::mutex> lock(mutex);
    serving.erase(std::find(serving.begin(), serving.end(), connection));
    if (stopped || waiting.empty())
    {
      changed.notify_all();
      return;
    }
    connection = waiting.front();
    waiting.pop_front();
    serving.push_back(connection);
  }
}

void AcceptingServer::State::serve(const Poco::Net::StreamSocket& connection)
{
  try
  {
    const std::unique_ptr<Poco::Runnable> served(factory->createConnection(connection));
    served->run();
  }
  catch (...)
  {
    // A connection that fails ends alone; the thread serves the next one.
  }
}

void AcceptingServer::State::stop(bool abortCurrent)
{
  bool wasRunning = false;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    wasRunning = !stopped;
    stopped = true;
    waiting.clear();
    if (abortCurrent)
    {
      for (Poco::Net::StreamSocket& connection : serving)
        shutdownQuietly(connection);
    }
    changed.notify_all();
  }
  // Ends the wait of every thread blocked in accept.
  if (wasRunning) shutdownQuietly(socket);
}

void AcceptingServer::State::threadEnded()
{
  const std::lock_guard<std::mutex> lock(mutex);
  --runningThreads;
  changed.notify_all();
}

AcceptingServer::AcceptingServer(Poco::Net::TCPServerConnectionFactory::Ptr factory,
                                 const Poco::Net::ServerSocket& socket,
                                 Poco::Net::TCPServerParams::Ptr params)
    : _state(std::make_shared<State>(std::move(factory), socket, std::move(params)))
{}

AcceptingServer::~AcceptingServer()
{
  _state->stop(false);
  std::unique_lock<std::mutex> lock(_state->mutex);
  const bool ended = _state->changed.wait_for(lock, threadEndWait, [this] { return _state->runningThreads == 0; });
  lock.unlock();
  for (std::thread& thread : _threads)
  {
    if (ended)
      thread.join();
    else
      thread.detach();
  }
}

void AcceptingServer::start()
{
  // Replies go out in pieces that should not wait for the acknowledgement of the one before.
  // Accepted connections take the option from the listening socket, which spares a call each.
  _state->socket.setNoDelay(true);
  // Best effort: where the system cannot hold connections back, threads wake twice instead.
  ::setsockopt(
      _state->socket.impl()->sockfd(), IPPROTO_TCP, TCP_DEFER_ACCEPT, &requestWaitSeconds, sizeof requestWaitSeconds);
  const int threads = _state->params->getMaxThreads() + 1;
  for (int i = 0; i < threads; ++i)
  {
    {
      const std::lock_guard<std::mutex> lock(_state->mutex);
      ++_state->runningThreads;
    }
    try
    {
      _threads.emplace_back([state = _state] { state->run(); });
    }
    catch (...)
    {
      _state->threadEnded();
      throw;
    }
  }
}

void AcceptingServer::stopAll(bool abortCurrent)
{
  _state->stop(abortCurrent);
}

int AcceptingServer::currentThreads() const
{
  const std::lock_guard<std::mutex> lock(_state->mutex);
  return static_cast<int>(_state->serving.size());
}
