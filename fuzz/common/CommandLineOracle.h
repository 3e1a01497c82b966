#pragma once
// The oracle of both command-line targets: the independent reading of the C run-time's rules,
// trusted only while it passes the table every splitter is held to. Included by one target each.
#include "CommandLineCases.h"
#include "CommandLineReference.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  for (const CommandLineCase& c : commandLineCases())
    FUZZ_CHECK(referenceCommandLineSplit(c.line) == c.arguments, "reference splitter fails %s", c.name);
  return 0;
}
