#pragma once
// Runs the real BrevlanAgent for a test, and always reaps it, where the shared process driver does
// not reach: a pseudo-terminal as its input and output, or a test that drops its end of the output.

#include "TestProcess.h"
#include "UniqueFd.h"

#include <optional>
#include <string>
#include <vector>

namespace agenttest {

// How the agent's standard input and output are connected.
enum class Connection { pipes, terminal };

class AgentDriver {
public:
  explicit AgentDriver(Connection connection = Connection::pipes,
                        const std::vector<std::string>& arguments = {});
  AgentDriver(const AgentDriver&) = delete;
  AgentDriver& operator=(const AgentDriver&) = delete;

  // Writes the bytes to the agent's standard input.
  void send(const std::string& bytes);

  // Ends the agent's input: closes the pipe, or types the end-of-file key on the terminal.
  void closeInput();

  // Closes the test's end of the agent's standard output: its reader goes away.
  void closeOutput();

  // Reads standard output up to and including the first occurrence of `end` (within the
  // deadline); the bytes read, without `end` when it never came.
  std::string readUntil(const std::string& end);

  // Reads one line of standard output, without its line feed.
  std::string readLine();

  // Waits for the agent to end and returns its wait status.
  int waitForExit();

  // Everything the agent wrote to standard error so far (pipes only), read after its exit.
  std::string errorOutput();

private:
  bool readMore(std::string& into, testsupport::Deadline deadline);

  bool terminal = false;
  std::optional<testsupport::TestProcess> agent;
  testsupport::UniqueFd input;
  testsupport::UniqueFd output;
  testsupport::UniqueFd errors;
  std::string pending;
};

}  // namespace agenttest
