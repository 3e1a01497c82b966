/*
 * Starts a TestProcess with stdin on a pipe the test holds and stdout in a file or the null
 * device; the TestProcess stops and reaps it.
 */
#include "SpawnedProcess.h"

namespace testsupport {

namespace {

ChildSetup setupOf(const std::vector<std::string>& arguments, const EnvironmentChanges& environment,
                   const std::string& outputFile, const std::string& folder)
{
  ChildSetup setup;
  setup.argv = arguments;
  setup.environment = environment;
  setup.folder = folder;
  // An empty outputFile sends the output to the null device.
  const ChildStream output = outputFile.empty() ? ChildStream::nullDevice() : ChildStream::file(outputFile);
  setup.streams = {ChildStream::pipe(), output, ChildStream::descriptor(1)};
  return setup;
}

}  // namespace

SpawnedProcess::SpawnedProcess(const std::vector<std::string>& arguments, const EnvironmentChanges& environment,
                               const std::string& outputFile, const std::string& folder)
    : process(setupOf(arguments, environment, outputFile, folder))
{
}

void SpawnedProcess::closeInput()
{
  // Closing the test's end of the pipe makes the child read end of file.
  process.pipe(0).reset();
}

std::optional<int> SpawnedProcess::waitForExit(std::chrono::milliseconds timeout)
{
  return process.wait(deadlineIn(timeout));
}

void SpawnedProcess::kill(int signal)
{
  process.signal(signal);
}

}  // namespace testsupport
