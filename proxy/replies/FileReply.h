#pragma once

#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>

#include <istream>

// A "BrevlanFile" reply: the media server names a file that the proxy serves itself.

void serveFile(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response, std::istream& replyBody);
/// Reads the path from replyBody (a JSON array of one text) and answers with the whole file or
/// the one byte range the request's "Range" header asks for. The response arrives with the
/// media server's status and headers and its head not yet sent; errors thrown before the head
/// is sent leave it unsent.
