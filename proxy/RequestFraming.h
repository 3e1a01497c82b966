#pragma once

#include <Poco/Net/MessageHeader.h>

// Where a client's request body ends must be read the same way by the proxy and the media server;
// a request that can be read two ways is refused before anything is forwarded.

bool hasClearBodyFraming(const Poco::Net::MessageHeader& head);
/// True when the head declares its body one way only: no "Content-Length" and no
/// "Transfer-Encoding"; "Content-Length" values that are all the same decimal number of bytes
/// (digits only, within 64 bits); or a single "Transfer-Encoding" of "chunked" (any case) without
/// "Content-Length".
