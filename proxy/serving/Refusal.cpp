#include "serving/Refusal.h"

#include <Poco/Timestamp.h>

void sendRefusal(Poco::Net::HTTPServerResponse& response, int status)
{
  if (response.sent()) return;
  response.clear();
  response.setStatusAndReason(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(status));
  response.setDate(Poco::Timestamp());
  response.set("Connection", "close");
  response.setContentLength(0);
  response.send();
}
