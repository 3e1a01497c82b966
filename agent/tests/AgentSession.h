#pragma once
// One running BrevlanAgent for a test, asked one request at a time over its pipes.

#include "ProcessDriver.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace systest {

struct Reply {
  bool ok;
  // The reply's "err" text when it failed.
  std::string error;
  // The reply's "res" value when it succeeded (null reads as a void var).
  juce::var result;
};

class AgentSession {
public:
  // Starts the agent with the test's environment changed by `environment` and waits for "ready".
  explicit AgentSession(const testsupport::EnvironmentChanges& environment = {});

  // Chooses the start through /usr/bin/env.
  struct ThroughEnv {};

  // Starts the agent through /usr/bin/env with these NAME=VALUE settings, which unlike
  // `environment` may set a variable to the empty text.
  AgentSession(const std::vector<std::string>& settings, ThroughEnv);

  // Chooses the start as a setup says.
  struct AsSetUp {};

  // Starts the agent as `setup` says (its program and arguments included; its standard input and
  // output must be pipes) and waits for "ready".
  AgentSession(const testsupport::ChildSetup& setup, AsSetUp);

  // Sends one request line as it stands and reads the reply.
  Reply request(const std::string& line);

  // Sends a JSON-form request with these arguments.
  Reply request(const std::string& name, const juce::var& args);

  // The next line of the agent's log (its standard error, when that is a pipe); nothing at the
  // deadline.
  std::optional<std::string> logLine(testsupport::Deadline deadline) { return agent_.readErrorLine(deadline); }

  pid_t pid() const { return agent_.pid(); }

private:
  testsupport::ProcessDriver agent_;
};

// An arguments object with one text member.
juce::var textArgs(const char* name, const std::string& value);

}  // namespace systest
