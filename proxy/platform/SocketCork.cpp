/*
 * Sets TCP_CORK when constructed and clears it when destroyed, ignoring setsockopt failures.
 */
#include "platform/SocketCork.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

void setCork(int socket, int on)
{
  ::setsockopt(socket, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
}

}  // namespace

SocketCork::SocketCork(int socket) : _socket(socket)
{
  setCork(_socket, 1);
}

SocketCork::~SocketCork()
{
  setCork(_socket, 0);
}
