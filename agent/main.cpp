// BrevlanAgent: answers request lines on standard input with JSON replies on standard output.

#include "commands/Charset.h"
#include "commands/Commands.h"
#include "isolation/ChildRole.h"
#include "media/BoundedDecode.h"
#include "platform/HeapReuse.h"
#include "protocol/CommandLoop.h"
#include "protocol/Console.h"
#include "protocol/Log.h"
#include "protocol/StdStreams.h"

#include <cstdio>
#include <cstring>

namespace {

// The "-debug" switch may stand anywhere among the arguments.
bool hasDebugSwitch(int argc, char* argv[])
{
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "-debug") == 0)
      return true;
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[])
{
  // The decode worker, a child in one of the program's roles, reuses freed memory as the agent does.
  brevlan::keepFreedMemoryForReuse();
  brevlan::playChildRoleIfAsked(argc, argv);
  brevlan::keepRunningWithoutReader();
  if (brevlan::isConsole())
    brevlan::setConsoleTitle("Brevlan Agent (x" + juce::String(brevlan::processBits()) + ")");
  brevlan::initLog(stderr, hasDebugSwitch(argc, argv));

  brevlan::createCharsetDetector();
  brevlan::startDecodeWorker();
  brevlan::runCommandLoop(brevlan::agentCommands());
  brevlan::releaseCharsetDetector();

  brevlan::closeLog();
  return 0;
}
