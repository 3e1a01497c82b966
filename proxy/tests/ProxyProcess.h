#pragma once
// BrevlanProxy started as its parent starts it: over pipes, reading the port line.

#include "ProcessDriver.h"
#include "Text.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace proxytest {

constexpr auto waitLimit = std::chrono::seconds(20);

inline testsupport::Deadline soon()
{
  return testsupport::deadlineIn(waitLimit);
}

// The proxy as its parent starts it: on pipes, stopped by the end of its input, which the test gives
// time to end it as its parent does before it sends SIGTERM.
inline testsupport::ChildSetup proxySetup(const std::vector<std::string>& args,
                                          const testsupport::EnvironmentChanges& env)
{
  testsupport::ChildSetup setup;
  setup.argv = {BREVLAN_PROXY_EXE};
  setup.argv.insert(setup.argv.end(), args.begin(), args.end());
  setup.environment = env;
  setup.streams = {
      testsupport::ChildStream::pipe(), testsupport::ChildStream::pipe(), testsupport::ChildStream::pipe()};
  setup.inputGrace = waitLimit;
  return setup;
}

// The proxy program with the given arguments; its port once it has written the port line.
struct ProxyProcess
{
  explicit ProxyProcess(const std::vector<std::string>& args, const testsupport::EnvironmentChanges& env = {})
      : driver(proxySetup(args, env))
  {}

  // Reads the port line; nothing when the program wrote none.
  std::optional<std::uint16_t> readPort()
  {
    const auto line = driver.readLine(soon());
    if (!line || line->empty()) return std::nullopt;
    return static_cast<std::uint16_t>(std::stoi(*line));
  }

  // Closes standard input and returns the exit code.
  std::optional<int> stop()
  {
    driver.closeStdin();
    return driver.wait(soon());
  }

  // Every line the program wrote to standard error, once it has ended.
  std::vector<std::string> errorLines()
  {
    std::vector<std::string> lines;
    while (const auto line = driver.readErrorLine(soon()))
      lines.push_back(*line);
    return lines;
  }

  testsupport::ProcessDriver driver;
};

// A proxy listening on a port of the system's choice in front of the media server at localPort.
inline std::unique_ptr<ProxyProcess> startProxy(std::uint16_t localPort,
                                                const std::vector<std::string>& extraArgs = {},
                                                const testsupport::EnvironmentChanges& env = {})
{
  std::vector<std::string> args = {"--port=0", "--local=" + std::to_string(localPort)};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  return std::make_unique<ProxyProcess>(args, env);
}

// Lines that start with prefix.
inline int countLinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
  int count = 0;
  for (const std::string& line : lines)
    count += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return count;
}

}  // namespace proxytest
