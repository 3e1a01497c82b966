// The agent's run as a whole: large replies, a reader that goes away, a terminal on its input.

#include "AgentDriver.h"
#include "ProcessDriver.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace {

using agenttest::AgentDriver;
using testsupport::deadlineIn;
using testsupport::ProcessDriver;

// Every read and wait below gets this long before it counts as no answer.
const auto replyTime = std::chrono::seconds(30);

// Waits for the agent to end and fails the test unless it exited normally with status 0.
void expectCleanExit(AgentDriver& agent)
{
  const int status = agent.waitForExit();
  // WTERMSIG is only meaningful when WIFSIGNALED holds, so 0 is printed for any other non-exit
  // end.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The error reply to an unknown name repeats the name, so a long name makes a long reply.
TEST(AgentLife, AReplyLargerThanTheBufferArrivesWholeOnOneLine)
{
  std::string name;
  // Appends "n0", "n1", "n2", … until the name has at least 200000 characters.
  for (int i = 0; name.size() < 200000; ++i)
    name += "n" + std::to_string(i);
  ProcessDriver agent(BREVLAN_AGENT_EXE, {});
  ASSERT_EQ(agent.readLine(deadlineIn(replyTime)), "ready");
  // The "help" after the oversized line checks that the agent still reads and answers the next
  // line in order.
  agent.write(name + "\nhelp\n");
  EXPECT_EQ(agent.readLine(deadlineIn(replyTime)), "{\"err\":\"Command not found: " + name + "\"}");
  // value_or("") turns a missing line into text that fails the check; rfind(prefix, 0) == 0 tests
  // that the line starts with the prefix.
  EXPECT_EQ(agent.readLine(deadlineIn(replyTime)).value_or("").rfind("{\"res\":{\"broadcast\":", 0), 0u);
  agent.closeStdin();
  EXPECT_EQ(agent.readAllOutput(deadlineIn(replyTime)), "");
  EXPECT_EQ(agent.wait(deadlineIn(replyTime)), 0);
}

TEST(AgentLife, EndsWithZeroAfterTheLastReplyWhenItsInputCloses)
{
  ProcessDriver agent(BREVLAN_AGENT_EXE, {});
  ASSERT_EQ(agent.readLine(deadlineIn(replyTime)), "ready");
  // "{}" is a JSON object with no name; closing input at once checks that the reply is still
  // written before the agent exits.
  agent.write("{}\n");
  agent.closeStdin();
  EXPECT_EQ(agent.readAllOutput(deadlineIn(replyTime)), "{\"err\":\"Empty command name\"}\n");
  EXPECT_EQ(agent.wait(deadlineIn(replyTime)), 0);
  EXPECT_EQ(agent.readAllErrors(deadlineIn(replyTime)), "");
}

TEST(AgentLife, AgentWhoseReaderWentAwayReadsOnAndEndsWithItsInput)
{
  ProcessDriver agent(BREVLAN_AGENT_EXE, {});
  ASSERT_EQ(agent.readLine(deadlineIn(replyTime)), "ready");
  // With no reader on its output, the agent's writes fail, yet it must keep reading, end with
  // status 0 and log nothing.
  agent.closeStdout();
  for (int i = 0; i < 50; ++i)
    EXPECT_TRUE(agent.write("help\n" + std::string(10000, 'x') + "\n"));
  agent.closeStdin();
  EXPECT_EQ(agent.wait(deadlineIn(replyTime)), 0);
  EXPECT_EQ(agent.readAllErrors(deadlineIn(replyTime)), "");
}

// On a terminal the agent shows its title, then indents every reply.
TEST(AgentLife, OnATerminalRepliesAreIndented)
{
  AgentDriver agent;
  // The title is an xterm OSC 0 sequence (ESC ] 0 ; … BEL); the number is the pointer width in
  // bits, e.g. 8 bytes gives "x64".
  EXPECT_EQ(agent.readUntil("ready\n"), "\x1b]0;Brevlan Agent (x" + std::to_string(sizeof(void*) * 8) + ")\x07ready\n");
  agent.send("{}\n");
  // Terminal replies are pretty-printed with two-space indents, so reading up to "\n}\n" takes
  // exactly one reply object.
  EXPECT_EQ(agent.readUntil("\n}\n"), "{\n  \"err\": \"Empty command name\"\n}\n");
  agent.send("help\n");
  const std::string help = agent.readUntil("\n}\n");
  // The help reply is checked by its first entry, one inner entry and its last entry.
  EXPECT_EQ(help.rfind("{\n  \"res\": {\n    \"broadcast\": \"Broadcast named message\",\n", 0), 0u);
  EXPECT_NE(help.find("\n    \"help\": \"Help on commands\",\n"), std::string::npos);
  const std::string end = "\n    \"sysuuid\": \"System UUID\"\n  }\n}\n";
  // Asserted first so a short reply fails here, before substr is given a start position past the
  // end.
  ASSERT_GE(help.size(), end.size());
  EXPECT_EQ(help.substr(help.size() - end.size()), end);
  agent.closeInput();
  expectCleanExit(agent);
}

}  // namespace
