#pragma once
// The two kinds of marker reply that the proxy serves itself instead of relaying the media
// server's body.

#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>

#include <istream>
#include <ostream>

// Serves the file named by the reply body (a JSON array holding one path), byte ranges included.
// The response has its status and headers set and its head not yet sent; this sends the whole
// answer. The request is read only for its "Range" header.
void serveFile(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response,
               std::istream& replyBody);

// Starts the program named by the reply body (a JSON array of its path and arguments) and copies
// its standard output to the client's body; the response head has been sent already.
void serveStream(std::istream& replyBody, std::ostream& clientBody);
