// The line protocol of the real BrevlanAgent over its pipes: one reply per complete line.

#include "ProcessDriver.h"

#include "CaseNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using testsupport::deadlineIn;
using testsupport::ProcessDriver;

// Generous: a line of 64 MiB is read, decoded and parsed in tens of seconds under the sanitizers
// on a busy machine.
const auto replyTime = std::chrono::seconds(180);

const std::string helpReply =
    R"({"res":{"broadcast":"Broadcast named message","pm_shutdown":"Shutdown computer",)"
    R"("pm_restart":"Restart computer","pm_sleep":"Put computer to sleep",)"
    R"("pm_reset":"Reset power management","pm_allow":"Allow system sleep",)"
    R"("pm_deny":"Prevent system from sleep","help":"Help on commands",)"
    R"("charset":"File charset detection","scale":"Scale media file","minfo":"Media information",)"
    R"("formats":"Supported media formats","fs_folders":"Special folders",)"
    R"("procs":"Running processes",)"
    R"("ifaces":"Network interfaces","sysinfo":"System information","sysuuid":"System UUID"}})"
    "\n";

// Runs the agent on the whole input and returns everything it wrote after "ready".
std::string session(const std::string& input, const std::vector<std::string>& arguments = {})
{
  ProcessDriver agent(BREVLAN_AGENT_EXE, arguments);
  EXPECT_EQ(agent.readLine(deadlineIn(replyTime)), "ready");
  agent.write(input);
  agent.closeStdin();
  const std::string replies = agent.readAllOutput(deadlineIn(replyTime));
  EXPECT_EQ(agent.wait(deadlineIn(replyTime)), 0);
  return replies;
}

struct ProtocolCase {
  const char* label;
  std::string input;
  std::string replies;
};

void PrintTo(const ProtocolCase& c, std::ostream* out)
{
  *out << agenttest::plainName(c.label);
}

class Protocol : public testing::TestWithParam<ProtocolCase> {};

TEST_P(Protocol, AnswersEachCompleteLine)
{
  EXPECT_EQ(session(GetParam().input), GetParam().replies);
}

std::string notFound(const std::string& name)
{
  return "{\"err\":\"Command not found: " + name + "\"}\n";
}

const std::string emptyName = "{\"err\":\"Empty command name\"}\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, Protocol,
    testing::Values(
        ProtocolCase{"help", "help\n", helpReply}, ProtocolCase{"helpJson", "{\"name\":\"help\"}\n", helpReply},
        ProtocolCase{"helpCrLf", "help\r\n", helpReply}, ProtocolCase{"helpQuery", "help?x=1\n", helpReply},
        ProtocolCase{"embeddedCarriageReturn", "help\rx\n", notFound("help\\rx")},
        ProtocolCase{"carriageReturnBeforeCrLf", "help\r\r\n", notFound("help\\r")},
        ProtocolCase{"emptyLine", "\n", "{\"err\":\"Empty command line\"}\n"},
        ProtocolCase{"emptyLineCrLf", "\r\n", "{\"err\":\"Empty command line\"}\n"},
        ProtocolCase{"emptyObject", "{}\n", emptyName}, ProtocolCase{"emptyName", "{\"name\":\"\"}\n", emptyName},
        ProtocolCase{"nullName", "{\"name\":null}\n", emptyName},
        ProtocolCase{"nullCharacterEscaped", "{\"name\":\"help\",\"args\":\"\\u0000\"}\nhelp\n",
                     "{\"err\":\"Null character (\\\\u0000) in string constant\"}\n" + helpReply},
        ProtocolCase{"trailingText", "{\"name\":\"help\"} trailing text\n", helpReply},
        ProtocolCase{"leadingBlank", " {\"name\":\"help\"}\n", notFound(R"( {\"name\":\"help\"})")},
        ProtocolCase{"missingColon", "{\"name\" \"help\"}\n",
                     R"({"err":"Expected ':', but found: \"\"help\"}\""})"
                     "\n"},
        ProtocolCase{"endAfterBrace", "{\n", "{\"err\":\"Unexpected end-of-input in object declaration\"}\n"},
        ProtocolCase{"endAfterComma", "{\"name\":\"help\",\n",
                     "{\"err\":\"Unexpected end-of-input in object declaration\"}\n"},
        ProtocolCase{"syntaxError", "{\"name\":help}\n",
                     R"({"err":"Syntax error: \"help}\""})"
                     "\n"},
        ProtocolCase{"queryWithoutPairs", "charset?\n", "{\"err\":\"Missing 'fpath' argument\"}\n"},
        ProtocolCase{"questionMarkFirst", "?x=1\n", notFound("?x=1")},
        ProtocolCase{"caseMatters", "Help\n", notFound("Help")},
        ProtocolCase{"trailingBlank", "help \n", notFound("help ")},
        ProtocolCase{"nonAsciiName", "h\xC3\xA9lp\n", notFound("h\xC3\xA9lp")},
        ProtocolCase{"invalidUtf8Name", "h\xFFlp\n", notFound("h\xEF\xBF\xBDlp")},
        ProtocolCase{"nulEndsTheText", std::string("help\0junk\n", 10), helpReply},
        ProtocolCase{"lastLineWithoutLineFeed", "help\nhelp", helpReply},
        ProtocolCase{"controlByteEndsInput", "help\nhelp\x1Ahelp\nhelp\n", helpReply},
        ProtocolCase{"controlByteAtLineStart", "help\n\x1A\nhelp\n", helpReply}, ProtocolCase{"nothing", "", ""},
        ProtocolCase{"severalLines", "\n{}\nhelp\n", "{\"err\":\"Empty command line\"}\n" + emptyName + helpReply}),
    [](const testing::TestParamInfo<ProtocolCase>& info) { return std::string(info.param.label); });

std::string repeated(const std::string& part, int times)
{
  std::string text;
  for (int i = 0; i < times; ++i)
    text += part;
  return text;
}

// `count` members with names of their own, in descending order (the costliest for a sorted pool).
std::string members(int count, const std::string& separator, const std::string& equals)
{
  std::string text;
  for (int i = count; i > 0; --i)
    text += (i == count ? "" : separator) + "k" + std::to_string(i) + equals + "1";
  return text;
}

const std::string tooDeep = "{\"err\":\"Values are nested too deeply\"}\n";
const std::string tooManyMembers = "{\"err\":\"Too many object members\"}\n";
const std::string tooManyPairs = "{\"err\":\"Too many arguments\"}\n";
const std::string helpArgs = "{\"name\":\"help\",\"args\":";

// Lines built to exhaust the stack, the time or the memory of the reader: each gets one reply and
// the agent answers the next line.
INSTANTIATE_TEST_SUITE_P(
    HostileLines, Protocol,
    testing::Values(
        ProtocolCase{"arraysNested30000Deep", helpArgs + repeated("[", 30000) + "\nhelp\n", tooDeep + helpReply},
        ProtocolCase{"objectsNested30000Deep", helpArgs + repeated("{\"a\":", 30000) + "\nhelp\n", tooDeep + helpReply},
        ProtocolCase{"mixedNesting30000Deep", helpArgs + repeated("[{\"a\":", 15000) + "\nhelp\n", tooDeep + helpReply},
        ProtocolCase{"arraysNestedToTheLimit", helpArgs + repeated("[", 511) + repeated("]", 511) + "}\n", helpReply},
        ProtocolCase{"arraysNestedPastTheLimit", helpArgs + repeated("[", 512) + repeated("]", 512) + "}\nhelp\n",
                     tooDeep + helpReply},
        ProtocolCase{"members300000", helpArgs + "{\"" + members(300000, ",\"", "\":") + "}}\nhelp\n",
                     tooManyMembers + helpReply},
        ProtocolCase{"sameMember300000Times", helpArgs + "{\"a\":1" + repeated(",\"a\":1", 299999) + "}}\nhelp\n",
                     tooManyMembers + helpReply},
        ProtocolCase{"membersToTheLimit", helpArgs + "{\"" + members(4094, ",\"", "\":") + "}}\n", helpReply},
        ProtocolCase{"queryPairs300000", "help?" + members(300000, "&", "=") + "\nhelp\n", tooManyPairs + helpReply},
        ProtocolCase{"queryOfThreeMillionSeparators", "help?" + repeated("&", 3000000) + "\n", helpReply},
        ProtocolCase{"queryOfThreeMillionNamesWithoutValues", "help?" + repeated("a&", 1500000) + "\n", helpReply},
        ProtocolCase{"queryPairsToTheLimit", "help?" + members(4096, "&", "=") + "\n", helpReply}),
    [](const testing::TestParamInfo<ProtocolCase>& info) { return std::string(info.param.label); });

TEST(ProtocolStart, ReadyComesBeforeAnyRequestIsRead)
{
  ProcessDriver agent(BREVLAN_AGENT_EXE, {});
  EXPECT_EQ(agent.readLine(deadlineIn(replyTime)), "ready");
  agent.write("help\n");
  EXPECT_EQ(agent.readLine(deadlineIn(replyTime)).value_or("") + "\n", helpReply);
}

TEST(ProtocolStart, TheDebugSwitchChangesNoOutput)
{
  EXPECT_EQ(session("help\n{}\n", {"x", "-debug"}), helpReply + emptyName);
  EXPECT_EQ(session("help\n", {"-Debug"}), helpReply);
}

TEST(ProtocolStart, RepliesComeOneByOneAsLinesArrive)
{
  ProcessDriver agent(BREVLAN_AGENT_EXE, {});
  ASSERT_EQ(agent.readLine(deadlineIn(replyTime)), "ready");
  for (int i = 0; i < 3; ++i) {
    agent.write("nope" + std::to_string(i) + "\n");
    EXPECT_EQ(agent.readLine(deadlineIn(replyTime)).value_or("") + "\n", notFound("nope" + std::to_string(i)));
  }
}

// The largest amount of memory the process has held, from its status in /proc: "VmHWM".
long peakKilobytes(pid_t pid)
{
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stol(line.substr(6));
  }
  return -1;
}

constexpr size_t lineBound = size_t(64) << 20;
const std::string tooLong = "{\"err\":\"Request line is too long\"}\n";

// A JSON request for `help` whose line is exactly `bytes` long.
std::string helpRequestOf(size_t bytes)
{
  const std::string head = "{\"name\":\"help\",\"args\":\"";
  const std::string tail = "\"}";
  return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
}

// The start of a long text, for failure messages.
std::string shortened(const std::string& text)
{
  return text.size() <= 300 ? text : text.substr(0, 300) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Lines up to the bound (64 MiB without the line ending) are answered; longer ones get an error,
// and the agent answers the next line.
TEST(ProtocolLineBound, LinesBeyondTheBoundGetAnErrorAndTheNextLineIsAnswered)
{
  EXPECT_EQ(shortened(session(helpRequestOf(lineBound) + "\nhelp\n")), shortened(helpReply + helpReply));
  EXPECT_EQ(shortened(session(helpRequestOf(lineBound) + "\r\nhelp\n")), shortened(helpReply + helpReply));
  EXPECT_EQ(shortened(session(helpRequestOf(lineBound + 1) + "\nhelp\n")), shortened(tooLong + helpReply));
  EXPECT_EQ(shortened(session(std::string(lineBound + 1, 'x') + "\r\nhelp\n")), shortened(tooLong + helpReply));
  // A line cut by the end of the input is not answered, however long.
  EXPECT_EQ(shortened(session("help\n" + std::string(lineBound + 10, 'x'))), shortened(helpReply));
  EXPECT_EQ(shortened(session(std::string(lineBound + 10, 'x') + "\x1Ahelp\n")), shortened(""));
}

// The environment for an agent whose peak memory is measured. Under AddressSanitizer, freed blocks
// stay resident in its quarantine (up to 256 MiB) instead of going back: the peak would count every
// buffer the agent has let go as well as the ones it holds. Without the quarantine the peak is what
// the agent holds; other builds ignore the variable.
testsupport::EnvironmentChanges withoutFreedMemoryKept()
{
  const char* const options = std::getenv("ASAN_OPTIONS");
  const std::string before = options != nullptr && *options != '\0' ? std::string(options) + ":" : "";
  return {{"ASAN_OPTIONS", before + "quarantine_size_mb=0"}};
}

// A line four times the bound never costs four times its memory: the agent holds at most the bound.
TEST(ProtocolLineBound, LineBeyondTheBoundIsNeverHeldWhole)
{
  ProcessDriver agent(BREVLAN_AGENT_EXE, {}, withoutFreedMemoryKept());
  ASSERT_EQ(agent.readLine(deadlineIn(replyTime)), "ready");
  const std::string block(1 << 20, '{');
  for (int i = 0; i < 256; ++i)
    ASSERT_TRUE(agent.write(block));
  agent.write("\nhelp\n");
  EXPECT_EQ(shortened(agent.readLine(deadlineIn(replyTime)).value_or("") + "\n"), tooLong);
  EXPECT_EQ(agent.readLine(deadlineIn(replyTime)).value_or("") + "\n", helpReply);
  const long peak = peakKilobytes(agent.pid());
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 160 * 1024);
}

}  // namespace
