// The media server's command line as the shell builds it: the shell's splitter gives the arguments
// the Windows C run-time would, as an independent reading of its rules has them.
#include "platform/CommandLineSplit.h"

#include "CommandLineCases.h"
#include "CommandLineReference.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // The oracle is trusted only while it passes the table every splitter is held to.
  for (const CommandLineCase& c : commandLineCases())
    FUZZ_CHECK(referenceCommandLineSplit(c.line) == c.arguments, "reference splitter fails %s", c.name);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // A command line is a C string: it ends at its first NUL.
  const std::string text = fuzzText(data, size);
  const std::string line = text.substr(0, text.find('\0'));
  FUZZ_CHECK(splitWindowsCommandLine(line) == referenceCommandLineSplit(line), "\"%s\"", line.c_str());
  return 0;
}
