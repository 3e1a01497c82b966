#include "protocol/StdStreams.h"

#include "platform/WriteAll.h"
#include "protocol/HandleOutputStream.h"

#include <unistd.h>
#include <csignal>

namespace brevlan {
namespace {

// A handler rather than ignoring the signal: an ignored signal would stay ignored in every
// program the agent starts, a handler is reset when such a program is loaded.
void onBrokenPipe(int) {}

}  // namespace

io::BufferedOutputStream& stdoutStream()
{
  // Never destroyed: a reply may still be written while static objects are torn down.
  static auto* const handle = new io::HandleOutputStream(STDOUT_FILENO);
  static auto* const stream = new io::BufferedOutputStream(*handle);
  return *stream;
}

bool writeStdout(const void* data, size_t size)
{
  return writeAll(STDOUT_FILENO, data, size);
}

bool writeLine(const juce::String& text)
{
  const juce::String line = text + "\n";
  return writeStdout(line.toRawUTF8(), line.getNumBytesAsUTF8());
}

void keepRunningWithoutReader()
{
  struct sigaction action {};
  action.sa_handler = onBrokenPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace brevlan
