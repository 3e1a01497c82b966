/*
 * Checks splitCommandLine against the shared table from commandLineCases, and that an empty line
 * yields no arguments, not even a program name.
 */
#include "platform/CommandLine.h"

#include "CommandLineCases.h"

#include <gtest/gtest.h>

namespace {

class SplitCommandLine : public testing::TestWithParam<CommandLineCase>
{};

TEST_P(SplitCommandLine, FollowsTheRunTimeRules)
{
  EXPECT_EQ(splitCommandLine(GetParam().line), GetParam().arguments) << GetParam().line;
}

TEST(SplitCommandLineEmpty, NamesNoProgram)
{
  EXPECT_TRUE(splitCommandLine("").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitCommandLine, testing::ValuesIn(commandLineCases()), CommandLineCaseName());

}  // namespace
