// BrevlanAgent: answers request lines on standard input with JSON replies on standard output.

#include "AgentRun.h"

int main(int argc, char* argv[])
{
  return brevlan::runAgent(argc, argv);
}
