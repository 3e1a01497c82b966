#pragma once
// A connection server: the library's connection objects, run on threads that accept their own
// connections.

#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/TCPServerConnectionFactory.h>
#include <Poco/Net/TCPServerParams.h>

#include <memory>
#include <thread>
#include <vector>

class AcceptingServer
/// Serves each connection on the thread that accepted it. Handing every connection from one
/// acceptor thread to a connection thread costs a wake-up and a thread switch per request, the
/// largest part of what forwarding adds to a small request.
///
/// The parameters set the limits: at most getMaxThreads() connections are served at once. One
/// thread more than that accepts meanwhile; a connection accepted while all are busy waits, in
/// order, in a queue of at most getMaxQueued() connections, and is closed at once (refused) when
/// the queue is full.
{
public:
  AcceptingServer(Poco::Net::TCPServerConnectionFactory::Ptr factory,
                  const Poco::Net::ServerSocket& socket,
                  Poco::Net::TCPServerParams::Ptr params);
  /// Creates the server for a bound, listening socket; nothing is accepted before start. Each
  /// connection is served by running the connection object that factory makes for it.

  virtual ~AcceptingServer();
  /// Stops the server when it still runs (connections being served are not aborted) and waits
  /// a bounded time for its threads to end.

  AcceptingServer(const AcceptingServer&) = delete;
  AcceptingServer& operator=(const AcceptingServer&) = delete;

  void start();
  /// Starts the threads; each accepts and serves until the server stops. A connection is
  /// accepted once its first bytes have arrived, or a second after it was made.

  void stopAll(bool abortCurrent);
  /// Stops accepting and closes the connections still waiting. With abortCurrent every
  /// connection being served is shut down, so that its reply fails its next read or write.

  int currentThreads() const;
  /// The number of threads serving a connection.

  struct State;

private:
  std::shared_ptr<State> _state;
  std::vector<std::thread> _threads;
};
