#include "SpawnedProcess.h"

#include <fstream>
#include <iterator>

namespace testsupport {

namespace {

ChildSpec specOf(const std::vector<std::string>& arguments, const EnvironmentChanges& environment,
                 const std::string& outputFile, const std::string& folder)
{
  ChildSpec spec;
  spec.argv = arguments;
  spec.environment = environment;
  spec.folder = folder;
  const ChildStream output = outputFile.empty() ? ChildStream::nullDevice() : ChildStream::file(outputFile);
  spec.streams = {ChildStream::pipe(), output, ChildStream::descriptor(1)};
  return spec;
}

}  // namespace

SpawnedProcess::SpawnedProcess(const std::vector<std::string>& arguments, const EnvironmentChanges& environment,
                               const std::string& outputFile, const std::string& folder)
    : process(specOf(arguments, environment, outputFile, folder))
{
}

void SpawnedProcess::closeInput()
{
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

std::string readFile(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace testsupport
