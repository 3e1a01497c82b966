// Dispatch and replies in the agent's own process, over a command table of the test's own.

#include "commands/Commands.h"
#include "protocol/CommandLoop.h"
#include "protocol/CommandTable.h"

#include <gtest/gtest.h>

namespace {

// Fails with an empty message, so the reply shows the text the loop puts in its place.
juce::Result failsWithoutText(const juce::var&, juce::var&)
{
  return juce::Result::fail({});
}

// Succeeds without touching the result, so the reply shows the object the loop starts each request
// with.
juce::Result leavesTheResult(const juce::var&, juce::var&)
{
  return juce::Result::ok();
}

// Reports what it found in the result on entry, then adds to it.
juce::Result marksTheResult(const juce::var&, juce::var& result)
{
  // Counts the properties the result already holds: 0 on every call means no earlier request's
  // members carry over.
  const int found = result.getDynamicObject()->getProperties().size();
  result.getDynamicObject()->setProperty("found", found);
  return juce::Result::ok();
}

juce::Result echoesItsArguments(const juce::var& args, juce::var& result)
{
  // Replaces the whole result with the arguments, so the reply shows them as parsed: null for a
  // bare name, an object of texts for the query form, typed values for the JSON form.
  result = args;
  return juce::Result::ok();
}

// Two entries share the name "t_echo"; lookup stops at the first, so the second never runs.
const brevlan::Command testCommands[] = {
    {"t_fail_empty", failsWithoutText, "fails without text"},
    {"t_untouched", leavesTheResult, "leaves the result"},
    {"t_mark", marksTheResult, "marks the result"},
    {"t_echo", echoesItsArguments, "echoes its arguments"},
    {"t_echo", leavesTheResult, "a later duplicate is never reached"},
};

class Dispatch : public testing::Test {
protected:
  // Runs one request line through the loop into a memory stream and returns the exact text
  // written, newline included.
  static std::string answer(const char* line, brevlan::CommandTable commands = testCommands)
  {
    juce::MemoryOutputStream out;
    brevlan::answerRequestLine(juce::String::fromUTF8(line), out, false, commands);
    return out.toString().toStdString();
  }
};

TEST_F(Dispatch, AFailureWithoutTextReadsUnknownError)
{
  EXPECT_EQ(answer("t_fail_empty"), "{\"err\":\"Unknown Error\"}\n");
}

TEST_F(Dispatch, AResultLeftAloneIsAnEmptyObject)
{
  EXPECT_EQ(answer("t_untouched"), "{\"res\":{}}\n");
}

TEST_F(Dispatch, EachRequestGetsAFreshResultObject)
{
  EXPECT_EQ(answer("t_mark"), "{\"res\":{\"found\":0}}\n");
  EXPECT_EQ(answer("t_mark"), "{\"res\":{\"found\":0}}\n");
}

TEST_F(Dispatch, TheFirstOfTwoEqualNamesRuns)
{
  EXPECT_EQ(answer(R"({"name":"t_echo","args":[1,{"k":null}]})"), "{\"res\":[1,{\"k\":null}]}\n");
}

TEST_F(Dispatch, ArgumentsOfEachForm)
{
  EXPECT_EQ(answer("t_echo"), "{\"res\":null}\n");
  EXPECT_EQ(answer("t_echo?"), "{\"res\":null}\n");
  // Query values stay texts: "5" and "true", not a number and a boolean.
  EXPECT_EQ(answer("t_echo?n=5&b=true"), "{\"res\":{\"n\":\"5\",\"b\":\"true\"}}\n");
  EXPECT_EQ(answer(R"({"name":"t_echo"})"), "{\"res\":null}\n");
  EXPECT_EQ(answer(R"({"name":"t_echo","args":{"n":5,"b":true,"d":0.5}})"),
            "{\"res\":{\"n\":5,\"b\":true,\"d\":0.5}}\n");
}

TEST_F(Dispatch, NamesMatchExactly)
{
  // Names are not folded to one case or trimmed, and the test table's names are not in the agent's
  // table.
  EXPECT_EQ(answer("HELP", brevlan::agentCommands()), "{\"err\":\"Command not found: HELP\"}\n");
  EXPECT_EQ(answer("help ", brevlan::agentCommands()), "{\"err\":\"Command not found: help \"}\n");
  EXPECT_EQ(answer("t_echo", brevlan::agentCommands()), "{\"err\":\"Command not found: t_echo\"}\n");
  juce::var result;
  EXPECT_EQ(brevlan::dispatchCommand("", {}, result, brevlan::agentCommands()).getErrorMessage(),
            "Command not found: ");
}

TEST_F(Dispatch, TheNameMemberIsReadAsText)
{
  // A non-text name is converted: 5 reads "5", true reads "1".
  EXPECT_EQ(answer(R"({"name":5})"), "{\"err\":\"Command not found: 5\"}\n");
  EXPECT_EQ(answer(R"({"name":true})"), "{\"err\":\"Command not found: 1\"}\n");
}

TEST_F(Dispatch, HelpAlsoFillsAResultThatHoldsNoObject)
{
  juce::var result;
  ASSERT_TRUE(brevlan::help({}, result).wasOk());
  EXPECT_EQ(result.getProperty("help", {}).toString(), "Help on commands");
}

}  // namespace
