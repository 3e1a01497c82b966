#include "platform/CommandLineSplit.h"

#include "CommandLineCases.h"

#include <gtest/gtest.h>

namespace {

class WindowsCommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(WindowsCommandLine, SplitsAsTheCRunTimeDoes)
{
  EXPECT_EQ(splitWindowsCommandLine(GetParam().line), GetParam().arguments) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(Rules, WindowsCommandLine, testing::ValuesIn(commandLineCases()),
                         CommandLineCaseName());

}  // namespace
