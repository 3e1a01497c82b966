/*
 * Runs external tools as child processes for the tests, each allowed sixty seconds to end. Both
 * entry points build the same child setup from the command, its arguments and the environment
 * changes, and differ only in where the child's standard output goes: runProgram discards it,
 * while programOutput pipes it and reads it whole. A tool that outlives the deadline raises an
 * exception rather than hanging the test.
 */
#include "ToolRun.h"

#include "Deadline.h"
#include "ProcessDriver.h"

#include <chrono>
#include <stdexcept>

namespace traytest {

namespace {

// The tools end within seconds.
constexpr std::chrono::seconds toolTime(60);

testsupport::ChildSetup toolSetup(const std::string& command, const std::vector<std::string>& args,
                                  const testsupport::EnvironmentChanges& env, testsupport::ChildStream output)
{
  testsupport::ChildSetup setup;
  setup.argv = {command};
  setup.argv.insert(setup.argv.end(), args.begin(), args.end());
  setup.environment = env;
  setup.streams = {testsupport::ChildStream::nullDevice(), output, testsupport::ChildStream::inherited()};
  return setup;
}

int exitCode(testsupport::ProcessDriver& tool, const std::string& command)
{
  // wait gives back no value when the deadline passes first, and that is reported as a
  // runtime_error naming the command.
  const auto code = tool.wait(testsupport::deadlineIn(toolTime));
  if (!code)
    throw std::runtime_error(command + " did not end in time");
  return *code;
}

}  // namespace

int runProgram(const std::string& command, const std::vector<std::string>& args,
               const testsupport::EnvironmentChanges& env)
{
  testsupport::ProcessDriver tool(toolSetup(command, args, env, testsupport::ChildStream::nullDevice()));
  return exitCode(tool, command);
}

std::string programOutput(const std::string& command, const std::vector<std::string>& args,
                          const testsupport::EnvironmentChanges& env)
{
  testsupport::ProcessDriver tool(toolSetup(command, args, env, testsupport::ChildStream::pipe()));
  // The output is read to its end before waiting, so a child that fills the pipe is not left
  // stalled while the test waits for it to exit.
  const std::string text = tool.readAllOutput(testsupport::deadlineIn(toolTime));
  // The exit code is fetched only to enforce the deadline; its value is ignored here.
  exitCode(tool, command);
  return text;
}

}  // namespace traytest
