// The media server's arguments as the shell splits them: the arguments the Windows C run-time
// gives after a program name, as an independent reading of its rules has them.
#include "platform/CommandLineSplit.h"

#include "CommandLineOracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // A command line is a C string: it ends at its first NUL.
  const std::string text = fuzzText(data, size);
  const std::string line = text.substr(0, text.find('\0'));
  // The server's arguments are split apart from its program name, as they follow one.
  std::vector<std::string> afterProgram = referenceCommandLineSplit("program " + line);
  afterProgram.erase(afterProgram.begin());
  FUZZ_CHECK(splitWindowsArguments(line) == afterProgram, "arguments \"%s\"", line.c_str());
  return 0;
}
