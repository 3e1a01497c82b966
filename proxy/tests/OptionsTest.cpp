// The command line: each case runs the real program with standard input already at its end and
// checks the exit code, the first log line and whether a port line was written.

#include "CaseName.h"
#include "ProxyProcess.h"

#include <gtest/gtest.h>

namespace {

struct OptionCase
{
  std::vector<std::string> args;
  int exitCode;
  std::string firstErrorLine;  // "" when nothing may be logged
  bool portLine;
};

std::ostream& operator<<(std::ostream& out, const OptionCase& c)
{
  for (const std::string& arg : c.args)
    out << arg << ' ';
  return out << "-> " << c.exitCode;
}

const std::string serviceUnsupported =
    " is not supported: this system has no service manager to register the "
    "proxy with; start it from its parent process instead";

const OptionCase optionCases[] = {
    {{}, 70, "Required option not specified: port", false},
    {{"--local=1"}, 70, "Required option not specified: port", false},
    {{"--port=0"}, 70, "Required option not specified: local", false},
    {{"--bogus", "--port=0", "--local=1"}, 70, "Unknown option specified: bogus", false},
    {{"--port=0", "--port=0", "--local=1"}, 70, "Option must not be given more than once: port", false},
    {{"--port=80x", "--local=1"}, 64, "HTTP listen port not valid", false},
    {{"--port=65536", "--local=1"}, 64, "HTTP listen port not valid", false},
    {{"--port=-1", "--local=1"}, 64, "HTTP listen port not valid", false},
    {{"--port=,", "--local=1"}, 64, "HTTP listen port not valid", false},
    {{"--port=0", "--local=65536"}, 64, "Local proxy port not valid", false},
    {{"--port=0", "--local=x"}, 64, "Local proxy port not valid", false},
    {{"--port=80x", "--local=x"}, 64, "HTTP listen port not valid", false},
    // Unix style: "=" or ":" or the next argument after a full name, attached or next after a short one.
    {{"--port=0", "--local:65535"}, 0, "", true},
    {{"--port", "0", "--local", "1"}, 0, "", true},
    {{"-p0", "-l", "1,0"}, 0, "", true},
    {{"-p", "0 ", "-l", "80u"}, 0, "", true},
    {{"--p=0", "--l=1", "-d", "-b", "9000", "stray", "arguments"}, 0, "", true},
    // The service options need the required options, then fail: there is no service manager here.
    {{"--registerService"}, 70, "Required option not specified: port", false},
    {{"--registerService", "-p0", "-l1"}, 70, "Option registerService" + serviceUnsupported, false},
    {{"--unregisterService", "-p0", "-l1"}, 70, "Option unregisterService" + serviceUnsupported, false},
    {{"--displayName=x", "-p0", "-l1"}, 70, "Option displayName" + serviceUnsupported, false},
    {{"--description", "text", "-p0", "-l1"}, 70, "Option description" + serviceUnsupported, false},
    {{"--startup=manual", "-p0", "-l1"}, 70, "Option startup" + serviceUnsupported, false},
    // The daemon options of the frame do not exist: a parent owns the proxy's lifetime.
    {{"--daemon", "-p0", "-l1"}, 70, "Unknown option specified: daemon", false},
    {{"--pidfile=/tmp/proxy.pid", "-p0", "-l1"}, 70, "Unknown option specified: pidfile=/tmp/proxy.pid", false},
    {{"--umask=022", "-p0", "-l1"}, 70, "Unknown option specified: umask=022", false},
    // "d" names more than one option, as it does where the service options exist.
    {{"--d", "-p0", "-l1"}, 70, "Ambiguous option specified: d", false},
};

class OptionTable : public testing::TestWithParam<OptionCase>
{};

TEST_P(OptionTable, ExitCodeLogLineAndPortLine)
{
  const OptionCase& c = GetParam();
  proxytest::ProxyProcess proxy(c.args);
  proxy.driver.closeStdin();
  const std::string output = proxy.driver.readAllOutput(proxytest::soon());
  const auto exitCode = proxy.driver.wait(proxytest::soon());
  const auto errors = proxy.errorLines();

  ASSERT_TRUE(exitCode.has_value());
  EXPECT_EQ(*exitCode, c.exitCode);
  if (c.firstErrorLine.empty())
    EXPECT_TRUE(errors.empty()) << errors.front();
  else
  {
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), c.firstErrorLine);
  }
  if (c.portLine)
  {
    ASSERT_FALSE(output.empty());
    EXPECT_GT(std::stoi(output), 0);
    EXPECT_EQ(output.back(), '\n');
    EXPECT_EQ(output.find('\n'), output.size() - 1);
  }
  else
    EXPECT_EQ(output, "");
}

INSTANTIATE_TEST_SUITE_P(CommandLine, OptionTable, testing::ValuesIn(optionCases), testsupport::CaseName());

TEST(Options, TextOnStandardInputDoesNotStopTheProxy)
{
  proxytest::ProxyProcess proxy({"--port=0", "--local=1"});
  ASSERT_TRUE(proxy.readPort());
  ASSERT_TRUE(proxy.driver.write("stop\nquit\n\x04\n"));
  EXPECT_FALSE(proxy.driver.wait(testsupport::deadlineIn(std::chrono::milliseconds(300))).has_value());
  EXPECT_EQ(proxy.stop(), 0);
}

TEST(Options, TestModeSkipsRequiredOptionsAndLaterArguments)
{
  // The test mode stops option processing: "--bogus" is never looked at, and a missing transcoder
  // ends the run with the frame's log line after the first "Test run: " line.
  proxytest::ProxyProcess proxy({"--test", "--bogus"}, {{"BREVLAN_TEST_TRANSCODER", "/nonexistent/transcoder"}});
  proxy.driver.closeStdin();
  EXPECT_EQ(proxy.driver.readAllOutput(proxytest::soon()), "Test run: 0\n");
  EXPECT_EQ(proxy.driver.wait(proxytest::soon()), 70);
  const auto errors = proxy.errorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "File not found: /nonexistent/transcoder");
}

TEST(Options, TestModeLaunchesTheTranscoder2000Times)
{
  proxytest::ProxyProcess proxy({"-t"},
                                {{"BREVLAN_TEST_TRANSCODER", "/bin/true"}, {"BREVLAN_TEST_INPUT", "/dev/null"}});
  proxy.driver.closeStdin();
  const std::string output = proxy.driver.readAllOutput(testsupport::deadlineIn(std::chrono::seconds(120)));
  EXPECT_EQ(proxy.driver.wait(proxytest::soon()), 0);
  EXPECT_EQ(testsupport::countOccurrences(output, "Test run: "), 2000);
  EXPECT_EQ(output.rfind("Test run: 1999\n"), output.size() - std::string("Test run: 1999\n").size());
  EXPECT_TRUE(proxy.errorLines().empty());
}

TEST(Options, RegexBeforeTestRunsOnlyTheRegexMode)
{
  proxytest::ProxyProcess proxy({"--regex", "--test"}, {{"BREVLAN_TEST_TRANSCODER", "/nonexistent/transcoder"}});
  proxy.driver.closeStdin();
  EXPECT_EQ(proxy.driver.readAllOutput(proxytest::soon()), "Enter regexp:\n");
  EXPECT_EQ(proxy.driver.wait(proxytest::soon()), 0);
}

}  // namespace
