#pragma once
// The connections to the media server in progress, so that the proxy's stop can end them: a reply
// copy blocked on the media server would otherwise hold the stop for the session's whole timeout.

#include <Poco/Net/StreamSocket.h>

class UpstreamSessions
{
public:
  class Registration
  {
  public:
    explicit Registration(const Poco::Net::StreamSocket& socket);
    /// Registers the connected socket; shuts it down at once when the stop has begun.

    ~Registration();
    /// Removes the socket from the registry.

    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

  private:
    Poco::Net::StreamSocket _socket;
  };

  static void abortAll();
  /// Shuts down every registered socket, and every one registered from now on.

  static bool aborted();
  /// Whether abortAll has been called: a reply that ends early from then on was ended by the stop.
};
