#pragma once

#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>

#include <istream>
#include <ostream>

// A "BrevlanStream" reply: the media server names a program whose standard output is the body.

void serveStream(std::istream& replyBody, std::ostream& clientOut);
/// Reads the program and its arguments from replyBody (a JSON array), starts it and streams its
/// output to clientOut (whose head is already sent) in blocks of the "buffer" setting. Bad
/// arguments and a "buffer" that is not an integer throw; later failures go to standard error.

void serveStreamReply(Poco::Net::HTTPServerRequest& request,
                      Poco::Net::HTTPServerResponse& response,
                      std::istream& replyBody,
                      std::ostream& clientBody);
/// serveStream for a response whose head has gone out with clientBody as its body stream. A body
/// without a length goes straight to the connection's socket; one that the media server gave a
/// length goes through clientBody, which ends it after that many bytes.
