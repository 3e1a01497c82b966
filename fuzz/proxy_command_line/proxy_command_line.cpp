// A child's command line as a media server writes it: the proxy's splitter gives the arguments the
// Windows C run-time would, as an independent reading of its rules has them.
#include "platform/CommandLine.h"

#include "CommandLineOracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // A command line is a C string: it ends at its first NUL.
  const std::string text = fuzzText(data, size);
  const std::string line = text.substr(0, text.find('\0'));
  // The run-time makes an empty program of an empty line, the proxy no argument at all; either way
  // nothing can be started from it.
  if (line.empty())
    return 0;
  FUZZ_CHECK(splitCommandLine(line) == referenceCommandLineSplit(line), "\"%s\"", line.c_str());
  return 0;
}
