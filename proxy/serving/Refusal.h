#pragma once

#include <Poco/Net/HTTPServerResponse.h>

// Every request the proxy refuses itself is answered the same way, whatever found the fault.

void sendRefusal(Poco::Net::HTTPServerResponse& response);
/// Answers with "400 Bad Request", "Date", "Connection: close" and "Content-Length: 0", and no
/// body; does nothing when the response has already been sent.
