#include "CaseName.h"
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

}  // namespace
