#pragma once
// The real BrevlanAgent as a child process, driven over its standard streams.

#include <sys/types.h>

#include <chrono>
#include <string>

namespace mediatest {

class AgentProcess {
public:
  // Starts the agent and waits for its "ready" line.
  AgentProcess();
  // Closes its input, reaps it (killing it if it does not end) and closes the pipes.
  ~AgentProcess();
  AgentProcess(const AgentProcess&) = delete;
  AgentProcess& operator=(const AgentProcess&) = delete;

  // Sends one request line and returns the reply line (without its line feed); empty when no
  // reply came within the deadline.
  std::string request(const std::string& line, std::chrono::seconds deadline = std::chrono::seconds(20));

  // Ends the agent's input, waits for it to end, and returns everything it logged.
  std::string finish();

private:
  std::string readLine(std::chrono::seconds deadline);
  bool readLogUntilEnd(std::chrono::steady_clock::time_point until);
  void reap();

  pid_t child = -1;
  int input = -1;
  int output = -1;
  int errors = -1;
  std::string pending;
  std::string logged;
};

}  // namespace mediatest
