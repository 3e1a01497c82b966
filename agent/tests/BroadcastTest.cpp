// Registered window messages reach every top-level window of the display as ClientMessages.

#include "AgentSession.h"
#include "MessageReceiver.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

namespace systest {
namespace {

class BroadcastTest : public ::testing::Test {
protected:
  testsupport::XvfbServer display;
  AgentSession agent{{{"DISPLAY", display.display()}}};
};

TEST_F(BroadcastTest, EveryTopLevelWindowReceivesTheNamedMessage)
{
  MessageReceiver first(display.display());
  MessageReceiver second(display.display());

  for (int round = 0; round < 2; ++round) {
    const Reply reply = agent.request("broadcast?name=com.brevlan.ready");
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_TRUE(reply.result.isBool() && static_cast<bool>(reply.result));
    for (MessageReceiver* window : {&first, &second}) {
      const auto message = window->nextMessage();
      ASSERT_TRUE(message.has_value());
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
  const Case cases[] = {
      {"broadcast", "Broadcast message name is not set"},
      {R"({"name":"broadcast","args":{"name":7}})", "Broadcast message name is not set"},
      {R"({"name":"broadcast","args":["com.brevlan.ready"]})", "Broadcast message name is not set"},
      {"broadcast?name=", "Broadcast message name is empty"},
  };
  for (const Case& item : cases)
    EXPECT_EQ(item.error, agent.request(item.line).error) << item.line;
}

TEST(BroadcastWithoutDisplay, SaysSo)
{
  AgentSession agent(testsupport::ProcessDriver::Environment{{"DISPLAY", ""}});
  EXPECT_EQ("Broadcast display is not available", agent.request("broadcast?name=x").error);
}

}  // namespace
}  // namespace systest
