#pragma once

#include <Poco/Exception.h>

// A request the proxy refuses before any of it reaches the media server, answered with 400 Bad
// Request; its message says why.

POCO_DECLARE_EXCEPTION(, BadRequestException, Poco::Exception)
