#pragma once

#include "serving/ClientInput.h"

#include <Poco/Net/StreamSocket.h>

// How a client's connection ends once its answer is out.
//
// A connection closed while bytes of the client wait unread is reset by the system, and the reset
// can destroy the answer at the client before it is read: a client still sending its upload sees
// only "connection reset" instead of the refusal it was sent. So when the client may still be
// sending, the proxy stops writing, reads and drops what still comes for a bounded time and
// amount, and only then closes.
//
// A reply the media server cut short must never look whole to the client: without a length or
// chunked framing of its own, its end would be the connection's end. Such a connection is reset
// instead of closed, which every client reports as an error.

void endConnection(Poco::Net::StreamSocket& socket, ClientInput& input, bool requestEnded);
/// Called after the answer has been sent whole: when the request was not read to its end
/// (requestEnded false), or the client sent more after it, ends the sending side and drops what
/// the client still sends for up to 2 s and 16 MiB. Leaves a reset connection alone. Never throws.

void resetConnection(Poco::Net::StreamSocket& socket);
/// Ends the connection at once with a reset; what is still written to it afterwards is dropped.
/// Never throws.

void resetUnderway(Poco::Net::StreamSocket& socket);
/// Resets the connection while another thread may still use the socket: the descriptor stays
/// open (it cannot be reused under that thread), and that thread's reads and writes fail from now
/// on. Never throws.
