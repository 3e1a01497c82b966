#pragma once
// The connections that the proxy's stop ends itself, each in the way its reply needs.
//
// A reply copy blocked on the media server would hold the stop for the session's whole timeout, so
// the connection to the media server is shut down: the copy fails its next read. A reply that goes
// to its client without a length (de-chunked, ended by the connection's end, a stream) would look
// whole to a client that sees its connection close, so the client's connection is reset instead,
// as a reply the media server cut short is.

#include <Poco/Net/StreamSocket.h>

class ConnectionsAtStop
{
public:
  enum class Ending {
    shutDown,  // both directions shut down: blocked reads and writes fail, the peer sees a close
    reset      // the peer sees a reset
  };

  class Registration
  {
  public:
    Registration(const Poco::Net::StreamSocket& socket, Ending ending);
    /// Registers the connected socket; ends it at once when the stop has begun.

    ~Registration();
    /// Removes the socket from the registry.

    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

  private:
    Poco::Net::StreamSocket _socket;
  };

  static void end(Ending ending);
  /// Ends every registered socket that asked for ending, and, from now on, every socket registered,
  /// each in its own way.

  static bool stopping();
  /// Whether end has been called: a reply that ends early from then on was ended by the stop.
};
