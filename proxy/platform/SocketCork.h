#pragma once

// Holds a socket's partly filled segments back while a reply goes out, so that the head rides with
// the first body bytes and the body leaves in full segments whatever the pace of the client's
// reads; the rest goes out as soon as the cork is removed.

class SocketCork
/// Corks a connected TCP socket for the object's lifetime. Best effort: a socket that refuses the
/// option is sent to as it is.
{
public:
  explicit SocketCork(int socket);
  ~SocketCork();
  /// Removes the cork, which sends what is held back at once.

  SocketCork(const SocketCork&) = delete;
  SocketCork& operator=(const SocketCork&) = delete;

private:
  int _socket;
};
