#pragma once
// The agent's log: printf-style lines on standard error.

#include <cstdio>

namespace brevlan {

// Sets the stream the log lines go to (standard error until then) and the debug flag of the
// "-debug" switch.
void initLog(std::FILE* stream, bool debug);

// True when the agent was started with "-debug". No output of the agent depends on it.
bool debugLogging();

// Formats one line to the log stream, ends it with a carriage return and a line feed, and flushes.
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends the log at the end of the run. The stream stays open: it is standard error.
void closeLog();

}  // namespace brevlan
