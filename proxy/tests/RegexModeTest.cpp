// The regular-expression test mode, driven over its pipes one prompt at a time.

#include "ProxyProcess.h"

#include <gtest/gtest.h>

namespace {

class RegexMode : public testing::Test
{
protected:
  proxytest::ProxyProcess proxy{{"--regex"}};

  void expectLines(const std::vector<std::string>& lines)
  {
    for (const std::string& expected : lines)
      EXPECT_EQ(proxy.driver.readLine(proxytest::soon()), expected);
  }

  void answer(const std::string& line) { ASSERT_TRUE(proxy.driver.write(line + "\n")); }
};

TEST_F(RegexMode, SplitsSubjectsIntoMatchAndGroups)
{
  expectLines({"Enter regexp:"});
  answer("(\\w+)@(\\w+)");
  expectLines({"Enter subject:"});
  answer("user@host.example");
  expectLines({"  matches: 3", "  user@host", "  user", "  host", "Enter subject:"});
  // Anchored: a match must start at the beginning of the subject.
  answer(" user@host");
  expectLines({"  matches: 0", "Enter subject:"});
  answer("");
  EXPECT_EQ(proxy.driver.readAllOutput(proxytest::soon()), "");
  EXPECT_EQ(proxy.driver.wait(proxytest::soon()), 0);
}

TEST_F(RegexMode, SubjectXxAsksForANewPattern)
{
  expectLines({"Enter regexp:"});
  answer("a+");
  expectLines({"Enter subject:"});
  answer("xx");
  expectLines({"Enter regexp:"});
  answer("(b)(c)?");
  expectLines({"Enter subject:"});
  answer("bd");
  expectLines({"  matches: 2", "  b", "  b", "Enter subject:"});
  proxy.driver.closeStdin();
  EXPECT_EQ(proxy.driver.readAllOutput(proxytest::soon()), "");
  EXPECT_EQ(proxy.driver.wait(proxytest::soon()), 0);
}

TEST_F(RegexMode, MatchesUtf8Text)
{
  expectLines({"Enter regexp:"});
  answer("(.)(.)");
  expectLines({"Enter subject:"});
  answer("\xc3\xa9\xc3\xa8z");
  expectLines({"  matches: 3", "  \xc3\xa9\xc3\xa8", "  \xc3\xa9", "  \xc3\xa8", "Enter subject:"});
  EXPECT_EQ(proxy.stop(), 0);
}

TEST_F(RegexMode, EndOfInputAtThePatternPromptEndsWithZero)
{
  expectLines({"Enter regexp:"});
  EXPECT_EQ(proxy.stop(), 0);
  EXPECT_TRUE(proxy.errorLines().empty());
}

TEST_F(RegexMode, PatternThatDoesNotCompileEndsWith70)
{
  expectLines({"Enter regexp:"});
  answer("(unclosed");
  EXPECT_EQ(proxy.stop(), 70);
  const auto errors = proxy.errorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Error in regular expression: ", 0), 0u) << errors[0];
}

}  // namespace
