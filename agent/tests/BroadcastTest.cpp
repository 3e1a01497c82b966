// Registered window messages reach every top-level window of the display as ClientMessages.

#include "CommandCall.h"
#include "MessageReceiver.h"
#include "XvfbDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace systest {
namespace {

class BroadcastTest : public ::testing::Test {
protected:
  void SetUp() override { setenv("DISPLAY", display.name().c_str(), 1); }

  XvfbDisplay display;
};

TEST_F(BroadcastTest, EveryTopLevelWindowReceivesTheNamedMessage)
{
  MessageReceiver first(display.name());
  MessageReceiver second(display.name());

  for (int round = 0; round < 2; ++round) {
    const Reply reply = callCommand("broadcast", queryArgs({{"name", "com.brevlan.ready"}}));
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
  MessageReceiver window(display.name());
  for (const char* name : {"com.example.first", "com.example.second", "com.example.first"}) {
    auto* args = new juce::DynamicObject();
    args->setProperty("name", name);
    ASSERT_TRUE(callCommand("broadcast", juce::var(args)).ok);
    const auto message = window.nextMessage();
    ASSERT_TRUE(message.has_value()) << name;
    EXPECT_EQ(window.atom(name), message->type) << name;
  }
}

TEST_F(BroadcastTest, ChecksItsArgument)
{
  auto* numberName = new juce::DynamicObject();
  numberName->setProperty("name", 7);
  struct Case {
    const char* label;
    juce::var args;
    const char* error;
  };
  const Case cases[] = {
      {"no arguments", juce::var(), "Broadcast message name is not set"},
      {"name a number", juce::var(numberName), "Broadcast message name is not set"},
      {"arguments an array", juce::var(juce::Array<juce::var>{"com.brevlan.ready"}), "Broadcast message name is not set"},
      {"name empty", queryArgs({{"name", ""}}), "Broadcast message name is empty"},
  };
  for (const Case& item : cases)
    EXPECT_EQ(item.error, callCommand("broadcast", item.args).error) << item.label;
}

TEST(BroadcastWithoutDisplay, SaysSo)
{
  const char* old = getenv("DISPLAY");
  const std::optional<std::string> saved = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
  unsetenv("DISPLAY");
  EXPECT_EQ("Broadcast display is not available", callCommand("broadcast", queryArgs({{"name", "x"}})).error);
  if (saved)
    setenv("DISPLAY", saved->c_str(), 1);
}

}  // namespace
}  // namespace systest
