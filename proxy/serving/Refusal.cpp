/*
 * Sends the one 400 answer, first clearing any headers a handler had set so that none of them go
 * out with it.
 */
#include "serving/Refusal.h"

#include <Poco/Timestamp.h>

void sendRefusal(Poco::Net::HTTPServerResponse& response)
{
  if (response.sent()) return;
  response.clear();
  response.setStatusAndReason(Poco::Net::HTTPResponse::HTTP_BAD_REQUEST);
  response.setDate(Poco::Timestamp());
  response.set("Connection", "close");
  response.setContentLength(0);
  response.send();
}
