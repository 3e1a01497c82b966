// Text from the system always reaches the writer as valid UTF-8.

#include "CaseName.h"
#include "platform/Utf8Text.h"
#include "protocol/JsonWriter.h"

#include "CaseNames.h"

#include <gtest/gtest.h>

namespace {

// One input byte string and the exact UTF-8 text that textFromSystem must return for it.
struct TextCase {
  std::string bytes;
  std::string expected;
};

// Names each case by plainName of its bytes, so gtest never prints the raw, possibly invalid,
// input.
void PrintTo(const TextCase& c, std::ostream* out)
{
  *out << agenttest::plainName(c.bytes);
}

class TextFromSystem : public testing::TestWithParam<TextCase> {};

TEST_P(TextFromSystem, KeepsValidSequencesAndReplacesEveryOtherByte)
{
  EXPECT_EQ(brevlan::textFromSystem(GetParam().bytes).toStdString(), GetParam().expected);
}

// The three bytes that every expected text puts in place of a byte that was rejected.
const std::string replacement = "\xEF\xBF\xBD";

// Each rejected byte gets its own replacement, not one per bad sequence: the truncated pair
// "\xE2\x82" expects two, and the out-of-range four-byte sequence expects four. The five-byte
// input with a zero byte in its middle expects only "ab", because the text ends at the zero.
INSTANTIATE_TEST_SUITE_P(
    Bytes, TextFromSystem,
    testing::Values(TextCase{"plain", "plain"},
                    TextCase{"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
                    TextCase{"a\x80z", "a" + replacement + "z"}, TextCase{"\xFF\xFE", replacement + replacement},
                    TextCase{"\xC3", replacement}, TextCase{"\xC3(", replacement + "("},
                    TextCase{"\xC0\xAF", replacement + replacement},
                    TextCase{"\xED\xA0\x80", replacement + replacement + replacement},
                    TextCase{"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
                    TextCase{"\xE2\x82", replacement + replacement}, TextCase{std::string("ab\0cd", 5), "ab"}),
    testsupport::CaseName());

TEST(TextFromSystem, ANullPointerIsEmptyText)
{
  // The cast selects the const char* overload, so the null pointer itself is passed.
  EXPECT_TRUE(brevlan::textFromSystem(static_cast<const char*>(nullptr)).isEmpty());
}

// A stray continuation byte read as it stands would end the written text early.
TEST(TextFromSystem, TheWriterCarriesTheWholeTextOfAnInvalidFileName)
{
  juce::MemoryOutputStream out;
  brevlan::writeJsonString(out, brevlan::textFromSystem("photo\x80-1.jpg"));
  // The bytes after the bad one must still arrive, so the whole name reaches the writer.
  EXPECT_EQ(out.toString().toStdString(), "photo" + replacement + "-1.jpg");
}

}  // namespace
