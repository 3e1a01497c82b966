#pragma once
// Confinement of a process that decodes untrusted files, by what it may do rather than by what it
// may not: a system-call filter that allows the calls decoding needs and refuses every other
// (those it does not know included), and, where the kernel has Landlock, files opened by path only
// for reading and only in the system's folders. A process that is confined is so for good: neither
// can be lifted again.

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace brevlan {

// What a confined process may still reach besides its memory, its threads, the time and itself.
struct Allowance {
  // The one socket it may send on and receive from: its channel to the agent.
  int channel = -1;
  // The folders under which it may open files by path, for reading; a folder that is missing is
  // left out.
  std::vector<std::string> readableFolders;
};

// Confines this process and its threads to decoding. They may read and map the files they hold and
// those under the allowance's folders; allocate and map memory; start threads of their own; read
// the time; send and receive on the allowance's channel; write to the descriptors they hold (their
// standard error); signal themselves, and set their own resource limits. Every other call fails
// with EPERM: opening a file for writing, changing a file's mode, owner, times or attributes,
// starting a process or a program, making a socket or a namespace, reaching another process (its
// signals, its limits, its memory or its descriptors), pushing input into a terminal. A kernel
// without Landlock leaves reading by path unlimited. Fails, naming the step, when the filter
// cannot be loaded; the process must then do no work. The test-only environment variable
// BREVLAN_TEST_UNCONFINABLE makes it fail as a filter that cannot be loaded does.
juce::Result confineToDecoding(const Allowance& allowance);

}  // namespace brevlan
