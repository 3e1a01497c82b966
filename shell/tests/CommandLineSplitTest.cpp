#include "CaseName.h"
#include "server/ServerCommandLine.h"
#include "platform/CommandLineSplit.h"

#include "CaseLabel.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
  std::string line;
  std::vector<std::string> arguments;
};

void PrintTo(const SplitCase& c, std::ostream* out)
{
  printCaseLabel(c.line, out);
}


class WindowsCommandLine : public testing::TestWithParam<SplitCase> {};

TEST_P(WindowsCommandLine, SplitsAsTheCRunTimeDoes)
{
  EXPECT_EQ(splitWindowsCommandLine(GetParam().line), GetParam().arguments) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, WindowsCommandLine,
    testing::Values(
        SplitCase{R"("/opt/My App/BrevlanServer"  "/opt/My App/app/run.js" -trace)",
                  {"/opt/My App/BrevlanServer", "/opt/My App/app/run.js", "-trace"}},
        SplitCase{R"("/s" a  b	c "/r.js" -trace)", {"/s", "a", "b", "c", "/r.js", "-trace"}},
        SplitCase{R"(p "a b" c)", {"p", "a b", "c"}},
        SplitCase{R"(p a\\b a\b\c)", {"p", R"(a\\b)", R"(a\b\c)"}},
        SplitCase{R"(p a\"b)", {"p", R"(a"b)"}},
        SplitCase{R"(p a\\"b c")", {"p", R"(a\b c)"}},
        SplitCase{R"(p a\\\"b)", {"p", R"(a\"b)"}},
        SplitCase{R"(p "a""b" c)", {"p", R"(a"b)", "c"}},
        SplitCase{R"(p "" x)", {"p", "", "x"}},
        SplitCase{R"(p "unterminated arg)", {"p", "unterminated arg"}},
        SplitCase{R"(p a"b c"d)", {"p", "ab cd"}},
        SplitCase{R"("C:\dir\"x y)", {R"(C:\dir\x)", "y"}},
        SplitCase{R"(pro"g ram" a)", {"prog ram", "a"}},
        SplitCase{"p   ", {"p"}}), testsupport::CaseName());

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
