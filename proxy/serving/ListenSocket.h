#pragma once
// Binding of the proxy's listening socket on all IPv4 interfaces.

#include <Poco/Net/ServerSocket.h>

// How many ports are tried, from the first one up.
constexpr int listenAttempts = 10;

// Binds and listens (backlog 64) on 0.0.0.0 at firstPort, or when that fails at one of the next
// ports, at most listenAttempts in all and never past 65535. Port 0 lets the system choose.
// Another socket that already listens on a port makes that port fail: the bind reuses addresses
// but never ports. Returns false when no attempt succeeded; socket then stays unbound.
bool openListenSocket(int firstPort, Poco::Net::ServerSocket& socket);
