#include "platform/CommandLineSplit.h"
#include "server/ServerCommandLine.h"

#include "CommandLineCases.h"
#include "CommandLineReference.h"

#include <gtest/gtest.h>

namespace {

class WindowsCommandLine : public testing::TestWithParam<CommandLineCase> {};

// The independent reading of the C run-time's rules that the arguments are held to, itself held to
// the table.
TEST_P(WindowsCommandLine, TheReferenceSplitsAsTheCRunTimeDoes)
{
  EXPECT_EQ(referenceCommandLineSplit(GetParam().line), GetParam().arguments) << GetParam().line;
}

// After a program name, the text splits as the C run-time splits the arguments of a whole line.
TEST_P(WindowsCommandLine, ArgumentsSplitAsAfterAProgramName)
{
  const std::vector<std::string> whole = referenceCommandLineSplit("program " + GetParam().line);
  EXPECT_EQ(splitWindowsArguments(GetParam().line), std::vector<std::string>(whole.begin() + 1, whole.end()))
      << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(Rules, WindowsCommandLine, testing::ValuesIn(commandLineCases()), CommandLineCaseName());

// An installation folder with any characters gives the server exactly its paths: the program named
// apart, the script quoted in the arguments.
class InstallFolderName : public testing::TestWithParam<std::string> {};

TEST_P(InstallFolderName, SurvivesTheSplit)
{
  const wxString folder = wxString::FromUTF8(GetParam());
  const ServerCommand command = buildServerCommand(folder + "/BrevlanServer", "--x", folder + "/app/run.js", "-trace");
  EXPECT_EQ(command.program, folder + "/BrevlanServer");
  const std::vector<std::string> expected = {"--x", GetParam() + "/app/run.js", "-trace"};
  EXPECT_EQ(splitWindowsArguments(std::string(command.arguments.utf8_str())), expected) << command.line();
}

INSTANTIATE_TEST_SUITE_P(AwkwardFolders, InstallFolderName,
                         testing::Values("/opt/My \"Media\" Server", "/opt/back\\slash", "/opt/trailing\\",
                                         "/opt/two\\\\", "/opt/\\\"a\\\\\"b\"", "/opt/ends with\"", "\"", "",
                                         "/opt/ends \"", "/opt/back\\\"slash", "/opt/two\\\\\"q", "/opt/a\"b\"c\"d",
                                         "  blanks\tand tab ", "/opt/Médiathèque 媒体", "\"\"\\\\\"\""),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return "Case" + std::to_string(info.index);
                         });

}  // namespace
