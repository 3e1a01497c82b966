// Dispatch and replies in the agent's own process, with commands registered by the test.

#include "CommandLoop.h"
#include "CommandTable.h"
#include "JsonKeys.h"

#include <gtest/gtest.h>

namespace {

juce::Result failsWithoutText(const juce::var&, juce::var&)
{
  return juce::Result::fail({});
}

juce::Result leavesTheResult(const juce::var&, juce::var&)
{
  return juce::Result::ok();
}

// Reports what it found in the result on entry, then adds to it.
juce::Result marksTheResult(const juce::var&, juce::var& result)
{
  const int found = result.getDynamicObject()->getProperties().size();
  result.getDynamicObject()->setProperty("found", found);
  return juce::Result::ok();
}

juce::Result echoesItsArguments(const juce::var& args, juce::var& result)
{
  result = args;
  return juce::Result::ok();
}

class Dispatch : public testing::Test {
protected:
  static void SetUpTestSuite()
  {
    brevlan::registerCommand("t_fail_empty", failsWithoutText, "fails without text");
    brevlan::registerCommand("t_untouched", leavesTheResult, "leaves the result");
    brevlan::registerCommand("t_mark", marksTheResult, "marks the result");
    brevlan::registerCommand("t_echo", echoesItsArguments, "echoes its arguments");
    brevlan::registerCommand("t_echo", leavesTheResult, "a later duplicate is never reached");
  }

  static std::string answer(const char* line)
  {
    juce::MemoryOutputStream out;
    brevlan::answerRequestLine(juce::String::fromUTF8(line), out, false);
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
  EXPECT_EQ(answer("t_echo?n=5&b=true"), "{\"res\":{\"n\":\"5\",\"b\":\"true\"}}\n");
  EXPECT_EQ(answer(R"({"name":"t_echo"})"), "{\"res\":null}\n");
  EXPECT_EQ(answer(R"({"name":"t_echo","args":{"n":5,"b":true,"d":0.5}})"),
            "{\"res\":{\"n\":5,\"b\":true,\"d\":0.5}}\n");
}

TEST_F(Dispatch, NamesMatchExactly)
{
  EXPECT_EQ(answer("HELP"), "{\"err\":\"Command not found: HELP\"}\n");
  EXPECT_EQ(answer("help "), "{\"err\":\"Command not found: help \"}\n");
  juce::var result;
  EXPECT_EQ(brevlan::dispatchCommand("", {}, result).getErrorMessage(), "Command not found: ");
}

TEST_F(Dispatch, TheNameMemberIsReadAsText)
{
  EXPECT_EQ(answer(R"({"name":5})"), "{\"err\":\"Command not found: 5\"}\n");
  EXPECT_EQ(answer(R"({"name":true})"), "{\"err\":\"Command not found: 1\"}\n");
}

TEST_F(Dispatch, HelpAlsoFillsAResultThatHoldsNoObject)
{
  juce::var result;
  ASSERT_TRUE(brevlan::help({}, result).wasOk());
  EXPECT_EQ(result.getProperty("help", {}).toString(), "Help on commands");
}

TEST(JsonKeys, EachKeyIsItsOwnTextAndBuiltOnce)
{
  EXPECT_EQ(brevlan::JsonKeys::displayLanguage().toString(), "displayLanguage");
  EXPECT_EQ(brevlan::JsonKeys::fpath().toString(), "fpath");
  EXPECT_EQ(&brevlan::JsonKeys::bcolor(), &brevlan::JsonKeys::bcolor());
}

}  // namespace
