#pragma once
// The agent's processes as the system shows them: its children (the decode worker), their state
// and their peak memory, read from /proc.

#include <juce_core/juce_core.h>

#include <sys/types.h>

#include <optional>
#include <vector>

namespace mediatest {

// A process's state letter, parent, session, controlling terminal (0 for none) and processor time
// in clock ticks, from its stat file.
struct ProcessState {
  char state;
  pid_t parent;
  pid_t session;
  int terminal;
  long long processorTicks;
};

// Nothing once the process is gone.
std::optional<ProcessState> stateOf(pid_t pid);

std::vector<pid_t> childrenOf(pid_t parent);

// The agent's one worker, which it starts before it is ready; -1 (and a failure) when the agent
// has not exactly one child within the reply time.
pid_t workerOf(pid_t agent);

// The process's peak resident memory so far, in bytes, from its status file; -1 (and a failure)
// when the process is gone.
juce::int64 peakMemory(pid_t pid);

}  // namespace mediatest
