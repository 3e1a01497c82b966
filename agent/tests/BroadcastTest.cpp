// Registered window messages reach every top-level window of the display as ClientMessages.

#include "AgentSession.h"
#include "MessageReceiver.h"
#include "XvfbServer.h"

#include "UniqueFd.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <stdexcept>

namespace systest {
namespace {

// Members construct in declaration order, so Xvfb is running before the agent starts with DISPLAY
// pointing at it.
class BroadcastTest : public ::testing::Test {
protected:
  testsupport::XvfbServer display;
  // The braces build EnvironmentChanges holding one DISPLAY pair.
  AgentSession agent{{{"DISPLAY", display.display()}}};
};

TEST_F(BroadcastTest, EveryTopLevelWindowReceivesTheNamedMessage)
{
  MessageReceiver first(display.display());
  MessageReceiver second(display.display());

  // A second round shows that a repeated broadcast reaches every window again.
  for (int round = 0; round < 2; ++round) {
    const Reply reply = agent.request("broadcast?name=com.brevlan.ready");
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_TRUE(reply.result.isBool() && static_cast<bool>(reply.result));
    for (MessageReceiver* window : {&first, &second}) {
      const auto message = window->nextMessage();
      ASSERT_TRUE(message.has_value());
      // The message type is the atom for the name; it is sent as 32-bit data with every word zero.
      EXPECT_EQ(window->atom("com.brevlan.ready"), message->type);
      EXPECT_EQ(32, message->format);
      for (const long word : message->words)
        EXPECT_EQ(0, word);
    }
  }
}

TEST_F(BroadcastTest, EachNameIsItsOwnMessage)
{
  MessageReceiver window(display.display());
  // Repeating the first name after the second checks that each message carries its own name's
  // atom.
  for (const char* name : {"com.example.first", "com.example.second", "com.example.first"}) {
    ASSERT_TRUE(agent.request("broadcast", textArgs("name", name)).ok);
    const auto message = window.nextMessage();
    ASSERT_TRUE(message.has_value()) << name;
    EXPECT_EQ(window.atom(name), message->type) << name;
  }
}

TEST_F(BroadcastTest, ChecksItsArgument)
{
  struct Case {
    const char* line;
    const char* error;
  };
  // A missing argument, a non-text name and an array of arguments all count as "not set"; only an
  // empty text counts as "empty".
  const Case cases[] = {
      {"broadcast", "Broadcast message name is not set"},
      {R"({"name":"broadcast","args":{"name":7}})", "Broadcast message name is not set"},
      {R"({"name":"broadcast","args":["com.brevlan.ready"]})", "Broadcast message name is not set"},
      {"broadcast?name=", "Broadcast message name is empty"},
  };
  for (const Case& item : cases)
    EXPECT_EQ(item.error, agent.request(item.line).error) << item.line;
}

TEST_F(BroadcastTest, NamesTooLongForAnAtomAreRefusedBeforeTheDisplaySeesThem)
{
  MessageReceiver window(display.display());
  // 65535 is the largest value of a 16-bit length, and a name of that length must still reach the
  // window.
  const std::string longest(65535, 'n');
  ASSERT_TRUE(agent.request("broadcast", textArgs("name", longest)).ok);
  const auto message = window.nextMessage();
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(window.atom(longest), message->type);

  // Lengths from one past that limit up to a million are each refused with the same error.
  for (const size_t length : {65536, 262140, 262144, 1000000}) {
    EXPECT_EQ("Broadcast message name is too long",
              agent.request("broadcast", textArgs("name", std::string(length, 'n'))).error)
        << length;
    // Nothing was sent for the refused name: the next message is the next name's.
    ASSERT_TRUE(agent.request("broadcast?name=com.example.after").ok) << length;
    const auto after = window.nextMessage();
    ASSERT_TRUE(after.has_value()) << length;
    EXPECT_EQ(window.atom("com.example.after"), after->type) << length;
  }
}

// A TCP port on the loopback that takes connections into its backlog and never answers, as a
// stalled display server would; the display number is the port less 6000.
class SilentDisplay {
public:
  SilentDisplay()
  {
    // Tries display numbers 100 to 399 with a fresh socket each time and stops at the first port
    // that binds and listens.
    for (int number = 100; number < 400 && name.empty(); ++number) {
      socket = testsupport::UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<uint16_t>(6000 + number));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      // The kernel completes connections into the backlog without accept, so the agent's connect
      // succeeds but no answer ever comes.
      if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          ::listen(socket.get(), 8) == 0)
        name = "127.0.0.1:" + std::to_string(number);
    }
    if (name.empty())
      throw std::runtime_error("no free display port");
  }

  testsupport::UniqueFd socket;
  std::string name;
};

TEST(BroadcastToAStalledDisplay, FailsInBoundedTimeAndTheAgentAnswersOn)
{
  const SilentDisplay silent;
  AgentSession agent(testsupport::EnvironmentChanges{{"DISPLAY", silent.name}});
  EXPECT_EQ("Broadcast display does not answer", agent.request("broadcast?name=x").error);
  // A later "help" that succeeds shows the failed broadcast did not leave the agent stuck.
  EXPECT_TRUE(agent.request("help").ok);
}

TEST(BroadcastWithoutDisplay, SaysSo)
{
  // DISPLAY is set to the empty text, not left unset.
  AgentSession agent(testsupport::EnvironmentChanges{{"DISPLAY", ""}});
  EXPECT_EQ("Broadcast display is not available", agent.request("broadcast?name=x").error);
}

}  // namespace
}  // namespace systest
