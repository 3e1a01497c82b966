#pragma once

#include "serving/RequestHead.h"

#include <cstdint>

// Where a client's request body ends must be read the same way by the proxy and the media server;
// a request that can be read two ways is refused before anything is forwarded.

struct BodyFraming
{
  enum Kind { none, length, chunked };

  Kind kind = none;
  std::uint64_t contentLength = 0;  // the body's length when kind is length
};

constexpr std::uint64_t maxContentLength = 9223372036854775807;  // the largest signed 64-bit number

BodyFraming bodyFramingOf(const RequestHead& head);
/// How the request's body is framed, as HTTP/1.1 frames it: a single "Transfer-Encoding" of
/// "chunked" (any case) without "Content-Length", in an HTTP/1.1 request; or "Content-Length"
/// values that are all the same decimal number of bytes (digits only, at most maxContentLength);
/// or, with neither header, no body at all, whatever the method. Field names are compared without
/// regard to case. Throws BadRequestException for any other framing.
