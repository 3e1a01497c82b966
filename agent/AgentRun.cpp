#include "AgentRun.h"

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

namespace brevlan {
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

int runAgent(int argc, char* argv[])
{
  // The decode worker, a child in one of the program's roles, reuses freed memory as the agent does.
  keepFreedMemoryForReuse();
  playChildRoleIfAsked(argc, argv);
  keepRunningWithoutReader();
  if (isConsole())
    setConsoleTitle("Brevlan Agent (x" + juce::String(processBits()) + ")");
  initLog(stderr, hasDebugSwitch(argc, argv));

  createCharsetDetector();
  startDecodeWorker();
  runCommandLoop(agentCommands());
  releaseCharsetDetector();

  closeLog();
  return 0;
}

}  // namespace brevlan
