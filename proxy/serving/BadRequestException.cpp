#include "serving/BadRequestException.h"

#include <Poco/Net/HTTPResponse.h>

#include <typeinfo>

POCO_IMPLEMENT_EXCEPTION(BadRequestException, Poco::Exception, "Bad request")

int refusalStatus(const BadRequestException& refusal)
{
  return refusal.code() != 0 ? refusal.code() : Poco::Net::HTTPResponse::HTTP_BAD_REQUEST;
}
