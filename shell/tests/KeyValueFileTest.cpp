/*
 * Checks how KeyValueFile reads key=value lines, built either from text with fromText or read from
 * a path with its constructor. getString and getLong return whether the key was found and write
 * the out-value only then. loaded() tells whether the file could be read at all, which is separate
 * from whether any keys were found.
 */
#include "CaseName.h"
#include "server/KeyValueFile.h"

#include "TempFolder.h"

#include "CaseLabel.h"

#include <gtest/gtest.h>

using brevlan::KeyValueFile;

namespace {

struct LookupCase {
  const char* text;
  const char* key;
  bool found;
  const char* value;
};

void PrintTo(const LookupCase& c, std::ostream* out)
{
  printCaseLabel(c.text, out);
}

class KeyValueLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(KeyValueLookup, FindsTheValueTheFormatGives)
{
  const LookupCase& c = GetParam();
  const KeyValueFile file = KeyValueFile::fromText(wxString::FromUTF8(c.text));
  // The sentinel shows whether getString writes the value on a miss.
  wxString value = "untouched";
  EXPECT_EQ(file.getString(c.key, value), c.found) << c.text;
  EXPECT_EQ(value, wxString::FromUTF8(c.found ? c.value : "untouched")) << c.text;
}

// Keys and values are trimmed and keys are case-sensitive. Lines starting with '[' or ';' are
// skipped, and an empty value counts as absent. Extra '=' at either end of the value are ignored,
// but an '=' inside it, as in "/a=b.log", makes the line not count. A lone '\r' ends a line too,
// and the last occurrence of a key wins.
INSTANTIATE_TEST_SUITE_P(
    Lines, KeyValueLookup,
    testing::Values(LookupCase{"logFile=/var/log/s.log\n", "logFile", true, "/var/log/s.log"},
                    LookupCase{"  logFile  =  /a b/c.log  \r\n", "logFile", true, "/a b/c.log"},
                    LookupCase{"[logFile=x]\n", "logFile", false, ""}, LookupCase{";logFile=x\n", "logFile", false, ""},
                    LookupCase{"logFile=/a=b.log\n", "logFile", false, ""},
                    LookupCase{"logFile==x\n", "logFile", true, "x"}, LookupCase{"=logFile=x=\n", "logFile", true, "x"},
                    LookupCase{"logFile=\n", "logFile", false, ""}, LookupCase{"a=b\n", "a", true, "b"},
                    LookupCase{"a=\n", "a", false, ""}, LookupCase{"k=1\rk=2\rk=3", "k", true, "3"},
                    LookupCase{"LogFile=x\n", "logFile", false, ""},
                    LookupCase{"userName=\xC3\xA9l\xC3\xA8ve\n", "userName", true, "\xC3\xA9l\xC3\xA8ve"}),
    testsupport::CaseName());

struct NumberCase {
  const char* text;
  bool found;
  long value;
};

void PrintTo(const NumberCase& c, std::ostream* out)
{
  printCaseLabel(c.text, out);
}

class KeyValueNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(KeyValueNumber, ReadsWholeDecimalNumbersOnly)
{
  const NumberCase& c = GetParam();
  const KeyValueFile file = KeyValueFile::fromText(c.text);
  // -7 marks an untouched value, as "untouched" does above.
  long value = -7;
  EXPECT_EQ(file.getLong("httpPort", value), c.found) << c.text;
  EXPECT_EQ(value, c.found ? c.value : -7) << c.text;
}

// Only plain decimals with an optional sign are read. Trailing letters, hex and inner spaces are
// rejected. The upper bound is 2147483647 even though the out-value is a long.
INSTANTIATE_TEST_SUITE_P(Values, KeyValueNumber,
                         testing::Values(NumberCase{"httpPort=8080", true, 8080},
                                         NumberCase{"httpPort=80\nhttpPort=9090", true, 9090},
                                         NumberCase{"httpPort=-12", true, -12}, NumberCase{"httpPort=+12", true, 12},
                                         NumberCase{"httpPort=80x", false, 0}, NumberCase{"httpPort=0x50", false, 0},
                                         NumberCase{"httpPort=8 0", false, 0},
                                         NumberCase{"httpPort=2147483647", true, 2147483647},
                                         NumberCase{"httpPort=2147483648", false, 0}, NumberCase{"port=80", false, 0}),
                         testsupport::CaseName());

// An empty file or one holding only sections, comments, blank lines and a line without '=' still
// loads, but yields no keys.
TEST(KeyValueFileReading, EmptyAndIgnoredOnlyFilesAreLoadedWithoutKeys)
{
  const testsupport::TempFolder folder;
  testsupport::writeFile(folder / "empty", "");
  testsupport::writeFile(folder / "ignored", "[server]\n; comment\nab\n\n");
  for (const char* name : {"empty", "ignored"}) {
    const KeyValueFile file(folder / name);
    long port = 0;
    EXPECT_TRUE(file.loaded()) << name;
    EXPECT_FALSE(file.getLong("httpPort", port)) << name;
  }
}

// A missing file and one whose bytes are not valid UTF-8 are both not loaded. The httpPort line in
// the second is then not found either, even though it is plain ASCII.
TEST(KeyValueFileReading, MissingOrNonUtf8FilesAreNotLoaded)
{
  const testsupport::TempFolder folder;
  testsupport::writeFile(folder / "latin1", "httpPort=80\nuserName=\xE9l\xE8ve\n");
  for (const char* name : {"absent", "latin1"}) {
    const KeyValueFile file(folder / name);
    long port = 0;
    EXPECT_FALSE(file.loaded()) << name;
    EXPECT_FALSE(file.getLong("httpPort", port)) << name;
  }
}

}  // namespace
