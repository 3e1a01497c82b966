#include "CaseName.h"
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
  const char* commandLine;
  std::vector<std::string> arguments;
};

void PrintTo(const SplitCase& c, std::ostream* out)
{
  *out << c.commandLine;
}

class SplitCommandLine: public testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitCommandLine, FollowsTheRunTimeRules)
{
  EXPECT_EQ(splitCommandLine(GetParam().commandLine), GetParam().arguments) << GetParam().commandLine;
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitCommandLine, testing::Values(
  SplitCase{"", {}},
  SplitCase{"prog", {"prog"}},
  SplitCase{"\"/opt/my tools/ff mpeg\" -i \"/media/a movie.mkv\" -", {"/opt/my tools/ff mpeg", "-i", "/media/a movie.mkv", "-"}},
  SplitCase{"prog -i /media/a movie.mkv", {"prog", "-i", "/media/a", "movie.mkv"}},
  SplitCase{"prog 5 true  x", {"prog", "5", "true", "x"}},
  SplitCase{"prog \"\" x", {"prog", "", "x"}},
  SplitCase{"prog\t a\t\tb ", {"prog", "a", "b"}},
  SplitCase{"C:\\tools\\ffmpeg.exe a\\b", {"C:\\tools\\ffmpeg.exe", "a\\b"}},
  SplitCase{"\"C:\\tools\\\" x", {"C:\\tools\\", "x"}},
  SplitCase{"prog a\\\\\"b c\"", {"prog", "a\\b c"}},
  SplitCase{"prog a\\\"b", {"prog", "a\"b"}},
  SplitCase{"prog a\\\\\\\"b", {"prog", "a\\\"b"}},
  SplitCase{"prog \"a \"\"quoted\"\" word\"", {"prog", "a \"quoted\" word"}},
  SplitCase{"prog ab\"c d\"e", {"prog", "abc de"}},
  SplitCase{"prog \"unterminated group", {"prog", "unterminated group"}},
  SplitCase{"pro\"g x\"y z", {"prog xy", "z"}}), testsupport::CaseName());

}  // namespace
