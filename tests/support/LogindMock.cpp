/*
 * Runs a private dbus-daemon and a python3-dbusmock logind on it as two ProcessDriver children,
 * and checks logind through gdbus command-line runs. The constructor's order matters: the bus must
 * print its address before the mock can be pointed at it, and gdbus wait must see the logind name
 * before any call is made. Every query goes through call, which runs gdbus against the private
 * address and turns its printed output into counts.
 */
#include "LogindMock.h"

#include "Text.h"

#include <stdexcept>

namespace testsupport {

namespace {

// Used both for reading the bus address and for every gdbus run; gdbus wait is also given 20
// seconds of its own.
constexpr auto startTimeout = std::chrono::seconds(20);
constexpr const char* logindName = "org.freedesktop.login1";
constexpr const char* logindPath = "/org/freedesktop/login1";

// Debian's python3-dbusmock belongs to the system's interpreter, whatever PATH finds first.
constexpr const char* systemPython = "/usr/bin/python3";

// Closes the tool's stdin so it reads end of file, then reads stdout until it ends; the wait gets
// only what is left of the same deadline, and a tool still running then gives exitCode -1.
std::string runTool(const std::string& program, const std::vector<std::string>& args, int& exitCode)
{
  ProcessDriver tool(program, args);
  tool.closeStdin();
  const Deadline deadline = deadlineIn(startTimeout);
  std::string output = tool.readAllOutput(deadline);
  exitCode = tool.wait(deadline).value_or(-1);
  return output;
}

}  // namespace

LogindMock::LogindMock()
{
  // --print-address makes the daemon write its address as the first stdout line, and --nofork
  // keeps it the driver's own child, so the driver stops it.
  _bus = std::make_unique<ProcessDriver>("/usr/bin/dbus-daemon",
                                         std::vector<std::string>{"--session", "--nofork", "--print-address"});
  _address = _bus->readLine(deadlineIn(startTimeout)).value_or("");
  if (_address.empty())
    throw std::runtime_error("dbus-daemon did not report its address");
  // The mock gets DBUS_SYSTEM_BUS_ADDRESS pointing at the private bus, so its --system connection
  // lands there and not on the machine's bus.
  _logind = std::make_unique<ProcessDriver>(
      systemPython, std::vector<std::string>{"-m", "dbusmock", "--system", "--template", "logind"},
      systemBusEnvironment());
  int exitCode = -1;
  // gdbus wait ends with status 0 only once the name is owned; a timeout, or the 20-second
  // deadline passing, gives a nonzero code.
  runTool("/usr/bin/gdbus", {"wait", "--address", _address, "--timeout", "20", logindName}, exitCode);
  if (exitCode != 0)
    throw std::runtime_error("the mock logind did not appear on the private bus");
}

// Members go in reverse order of declaration, so the mock is stopped before the bus it sits on.
LogindMock::~LogindMock() = default;

const std::string& LogindMock::address() const
{
  return _address;
}

EnvironmentChanges LogindMock::systemBusEnvironment() const
{
  return {{"DBUS_SYSTEM_BUS_ADDRESS", _address}};
}

std::string LogindMock::call(const std::string& interfaceMethod, const std::vector<std::string>& args) const
{
  std::vector<std::string> toolArgs = {"call",          "--address", _address,   "--dest",       logindName,
                                       "--object-path", logindPath,  "--method", interfaceMethod};
  // Caller's arguments follow the method name, each passed to gdbus as one argument.
  toolArgs.insert(toolArgs.end(), args.begin(), args.end());
  int exitCode = -1;
  const std::string output = runTool("/usr/bin/gdbus", toolArgs, exitCode);
  if (exitCode != 0)
    throw std::runtime_error("gdbus call " + interfaceMethod + " failed");
  return output;
}

int LogindMock::inhibitCalls() const
{
  // gdbus prints each recorded call as "(<time>, [<argument>, ...])".
  return countOccurrences(call("org.freedesktop.DBus.Mock.GetMethodCalls", {"Inhibit"}), ", [<");
}

int LogindMock::liveInhibitors() const
{
  // gdbus prints each lock as "('<what>', '<who>', '<why>', '<mode>', <uid>, <pid>)".
  return countOccurrences(call("org.freedesktop.login1.Manager.ListInhibitors"), "('");
}

}  // namespace testsupport
