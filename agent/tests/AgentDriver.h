#pragma once
// Runs the real BrevlanAgent for a test on a pseudo-terminal as its input and output, where the
// shared process driver, which works on pipes, does not reach; the agent is always reaped.

#include "TestProcess.h"
#include "UniqueFd.h"

#include <optional>
#include <string>

namespace agenttest {

class AgentDriver {
public:
  AgentDriver();
  AgentDriver(const AgentDriver&) = delete;
  AgentDriver& operator=(const AgentDriver&) = delete;

  // Types the bytes on the agent's terminal.
  void send(const std::string& bytes);

  // Ends the agent's input: types the end-of-file key on the terminal.
  void closeInput();

  // Reads the terminal up to and including the first occurrence of `end` (within the deadline);
  // the bytes read, without `end` when it never came.
  std::string readUntil(const std::string& end);

  // Waits for the agent to end and returns its wait status.
  int waitForExit();

private:
  bool readMore(std::string& into, testsupport::Deadline deadline);

  std::optional<testsupport::TestProcess> agent;
  testsupport::UniqueFd input;
  testsupport::UniqueFd output;
  std::string pending;
};

}  // namespace agenttest
