// The test journal's form of texts: one event stays one line, whatever a page or a window name holds.
#include "log/TestJournal.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Name labels the case in listings and test names; text is the raw UTF-8 input and journal the
// UTF-8 that journalEscape is expected to give back.
struct EscapeCase {
  const char* name;
  const char* text;
  const char* journal;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const EscapeCase& c, std::ostream* out)
{
  *out << c.name;
}

class JournalEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(JournalEscapeTest, KeepsTheEventOnOneLine)
{
  // Both sides go through FromUTF8, so multi-byte characters are compared as characters. The
  // NonAscii case shows letters outside ASCII pass through unchanged.
  EXPECT_EQ(journalEscape(wxString::FromUTF8(GetParam().text)), wxString::FromUTF8(GetParam().journal));
}

// A newline, tab or return becomes a two-character escape, so a page's text cannot start a forged
// journal line. A backslash already in the text is doubled, which keeps the input "\n" apart from
// an escaped newline. Other controls, including C1 controls given as UTF-8, become \x with two
// upper-case hex digits of the code point. The lambda names each test after its name field, so
// names must stay unique identifiers.
INSTANTIATE_TEST_SUITE_P(Texts, JournalEscapeTest,
                         testing::Values(EscapeCase{"Plain", "MainWindow2", "MainWindow2"},
                                         EscapeCase{"ForgedLine", "a\nloaded file:///x", "a\\nloaded file:///x"},
                                         EscapeCase{"TabAndReturn", "a\tb\rc", "a\\tb\\rc"},
                                         EscapeCase{"Backslash", "a\\nb", "a\\\\nb"},
                                         EscapeCase{"OtherControls", "\x01\x1b[2J\x7f", "\\x01\\x1B[2J\\x7F"},
                                         EscapeCase{"C1Controls",
                                                    "a\xc2\x85"
                                                    "b\xc2\x9b",
                                                    "a\\x85b\\x9B"},
                                         EscapeCase{"NonAscii", "caf\xc3\xa9", "caf\xc3\xa9"}),
                         [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

}  // namespace
