#include "protocol/Log.h"

#include <cstdarg>

namespace brevlan {
namespace {

// Plain zero-initialised state: a command may log before `initLog` runs.
std::FILE* logStream;
bool debugFlag;

std::FILE* currentStream()
{
  return logStream != nullptr ? logStream : stderr;
}

}  // namespace

void initLog(std::FILE* stream, bool debug)
{
  logStream = stream;
  debugFlag = debug;
}

bool debugLogging()
{
  return debugFlag;
}

void logError(const char* format, ...)
{
  std::FILE* const stream = currentStream();
  std::va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stream, format, arguments);
  va_end(arguments);
  // Log lines end the way every reader of this log has always seen them end.
  std::fputs("\r\n", stream);
  std::fflush(stream);
}

void closeLog() {}

}  // namespace brevlan
