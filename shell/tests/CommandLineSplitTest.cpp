#include "server/ServerCommandLine.h"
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

// A script path with any characters comes back from the split exactly as it went in.
class QuotedScriptPath : public testing::TestWithParam<std::string> {};

TEST_P(QuotedScriptPath, SurvivesTheSplit)
{
  const std::string script = GetParam();
  const wxString line = buildServerCommandLine("/opt/Brevlan/BrevlanServer", "--x", wxString::FromUTF8(script), "-trace");
  const std::vector<std::string> expected = {"/opt/Brevlan/BrevlanServer", "--x", script, "-trace"};
  EXPECT_EQ(splitWindowsCommandLine(std::string(line.utf8_str())), expected) << line;
}

INSTANTIATE_TEST_SUITE_P(AwkwardFolders, QuotedScriptPath,
                         testing::Values("/opt/My \"Media\" Server/app/run.js", "/opt/back\\slash/run.js",
                                         "/opt/trailing\\", "/opt/two\\\\", "/opt/\\\"a\\\\\"b\"",
                                         "/opt/ends with\"", "\"", "", "  blanks\tand tab ",
                                         "/opt/Médiathèque 媒体/run.js", "\"\"\\\\\"\""),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return "Case" + std::to_string(info.index);
                         });

}  // namespace
