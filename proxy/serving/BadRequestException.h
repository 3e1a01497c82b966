#pragma once

#include <Poco/Exception.h>

// A request the proxy refuses before any of it reaches the media server. Its code is the status of
// the answer (400 Bad Request unless the refusal has a status of its own); its message says why.

POCO_DECLARE_EXCEPTION(, BadRequestException, Poco::Exception)

int refusalStatus(const BadRequestException& refusal);
/// The status the refused client is answered with: the exception's code, or 400 when it has none.
