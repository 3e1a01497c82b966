/*
 * Defines BadRequestException as a Poco::Exception whose name reads "Bad request".
 */
#include "serving/BadRequestException.h"

#include <typeinfo>

POCO_IMPLEMENT_EXCEPTION(BadRequestException, Poco::Exception, "Bad request")
