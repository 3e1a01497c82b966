#include "MarkerReplies.h"

#include <Poco/Exception.h>

// File and stream replies are not served yet: each call fails, so the request ends with the
// proxy's error answer and its "Except: " log line.

void serveFile(Poco::Net::HTTPServerRequest&, Poco::Net::HTTPServerResponse&, std::istream&)
{
  throw Poco::NotImplementedException("file replies are not built yet");
}

void serveStream(std::istream&, std::ostream&)
{
  throw Poco::NotImplementedException("stream replies are not built yet");
}
