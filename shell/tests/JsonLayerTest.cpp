// The JSON layer as pages meet it: text forms of values, what counts as an integer, the one-line
// writer and the reader's error list.
#include "CaseName.h"
#include "json/JsonReader.h"
#include "json/JsonValue.h"
#include "json/JsonWriter.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <string>

using brevlan::JsonReader;
using brevlan::JsonType;
using brevlan::JsonValue;
using brevlan::JsonWriter;

namespace {

// Parses text and expects no errors. EXPECT rather than ASSERT lets the calling test go on with
// whatever value the reader left.
JsonValue parsed(const wxString& text)
{
  // The a-to-f case in ReaderErrorTest shows this reader lists four errors before its single "too
  // many" line.
  JsonReader reader(4);
  JsonValue value;
  // Parse returns the number of errors. On failure the message shows the text and every collected
  // error line.
  EXPECT_EQ(reader.Parse(text, &value), 0) << text << ": " << wxJoin(reader.GetErrors(), '\n');
  return value;
}

// The first element of an array parsed from text, as the bridge commands see their arguments.
JsonValue firstOf(const wxString& arrayText)
{
  // Values are wrapped in an array because a bare scalar at top level is rejected with "Cannot
  // find a start object/array character".
  return parsed(arrayText).ItemAt(0);
}

wxString written(const JsonValue& value)
{
  wxString text;
  // The writer appends into text, so each call starts from an empty string.
  JsonWriter().Write(value, text);
  return text;
}

struct TextCase {
  const char* json;
  const char* text;
};

void PrintTo(const TextCase& c, std::ostream* out)
{
  *out << testsupport::caseLabel(c.json);
}

class AsStringTest : public testing::TestWithParam<TextCase> {};

TEST_P(AsStringTest, GivesTheTextForm)
{
  EXPECT_EQ(firstOf(wxString::FromUTF8(GetParam().json)).AsString(), wxString::FromUTF8(GetParam().text));
}

// Integers keep every digit, up to the unsigned 64-bit maximum. Doubles get at most ten
// significant digits, so 3.14159265358979 gives "3.141592654" and 1.0 gives "1". An underflow such
// as 1e-400 reads as 0. Arrays and objects show only their element count in brackets or braces.
INSTANTIATE_TEST_SUITE_P(
    Values, AsStringTest,
    testing::Values(TextCase{R"(["abc"])", "abc"}, TextCase{R"([""])", ""},
                    TextCase{R"(["a\"b\\c\n\u00e9\ud83d\ude00"])", "a\"b\\c\n\xc3\xa9\xf0\x9f\x98\x80"},
                    TextCase{"[null]", "null"}, TextCase{"[true]", "true"}, TextCase{"[false]", "false"},
                    TextCase{"[42]", "42"}, TextCase{"[-7]", "-7"},
                    TextCase{"[9223372036854775807]", "9223372036854775807"},
                    TextCase{"[18446744073709551615]", "18446744073709551615"}, TextCase{"[1.5]", "1.5"},
                    TextCase{"[1.0]", "1"}, TextCase{"[1e3]", "1000"}, TextCase{"[3.14159265358979]", "3.141592654"},
                    TextCase{"[123456789012345678901234]", "1.23456789e+23"}, TextCase{"[1e-400]", "0"},
                    TextCase{"[-2.5e-3]", "-0.0025"}, TextCase{"[[1,2,3]]", "[3]"}, TextCase{"[[]]", "[0]"},
                    TextCase{R"([{"a":1,"b":2}])", "{2}"}, TextCase{"[{}]", "{0}"}),
    testsupport::CaseName());

// value is what AsInt returns, and it is 0 whenever isInt is false.
struct IntCase {
  const char* json;
  bool isInt;
  int value;
};

void PrintTo(const IntCase& c, std::ostream* out)
{
  *out << testsupport::caseLabel(c.json);
}

class IsIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(IsIntTest, AsksAboutTheWrittenType)
{
  const JsonValue value = firstOf(GetParam().json);
  // IsInt goes by how the number was written, not by whether it is whole. So 1.0 and 1e3 are not
  // ints, and neither is the string "3600".
  EXPECT_EQ(value.IsInt(), GetParam().isInt) << GetParam().json;
  // AsInt gives 0 for every non-int value rather than converting it.
  EXPECT_EQ(value.AsInt(), GetParam().value) << GetParam().json;
}

// Only literals within -2147483648..2147483647 count as ints; one past either end already fails.
INSTANTIATE_TEST_SUITE_P(Values, IsIntTest,
                         testing::Values(IntCase{"[0]", true, 0}, IntCase{"[640]", true, 640},
                                         IntCase{"[-2147483648]", true, -2147483648},
                                         IntCase{"[2147483647]", true, 2147483647}, IntCase{"[2147483648]", false, 0},
                                         IntCase{"[-2147483649]", false, 0}, IntCase{"[1.0]", false, 0},
                                         IntCase{"[1e3]", false, 0}, IntCase{"[3600.5]", false, 0},
                                         IntCase{R"(["3600"])", false, 0}, IntCase{"[true]", false, 0},
                                         IntCase{"[null]", false, 0}, IntCase{"[[1]]", false, 0}),
                         testsupport::CaseName());

// Size is -1 for every non-container, including a default null and an Invalid value. For arrays
// and objects it counts direct children only: [1,[2,3],{}] gives 3.
TEST(JsonValueTest, SizeCountsOnlyContainers)
{
  EXPECT_EQ(JsonValue().Size(), -1);
  EXPECT_EQ(JsonValue(JsonType::Invalid).Size(), -1);
  EXPECT_EQ(JsonValue("text").Size(), -1);
  EXPECT_EQ(parsed("[]").Size(), 0);
  EXPECT_EQ(parsed("[1,[2,3],{}]").Size(), 3);
  EXPECT_EQ(parsed(R"({"a":1})").Size(), 1);
}

// A default-constructed value is a valid null, while Invalid means no value at all. Invalid is
// what ItemAt returns past the end: [1] has only index 0.
TEST(JsonValueTest, InvalidIsNoValueAtAll)
{
  const JsonValue invalid(JsonType::Invalid);
  EXPECT_FALSE(invalid.IsValid());
  EXPECT_EQ(invalid.GetType(), JsonType::Invalid);
  EXPECT_TRUE(JsonValue().IsValid());
  EXPECT_TRUE(JsonValue().IsNull());
  // A lone Invalid value writes as an empty string.
  EXPECT_EQ(written(invalid), "");
  EXPECT_FALSE(parsed("[1]").ItemAt(1).IsValid());
}

struct WriteCase {
  const char* json;
  const char* text;
};

void PrintTo(const WriteCase& c, std::ostream* out)
{
  *out << testsupport::caseLabel(c.json);
}

class WriterTest : public testing::TestWithParam<WriteCase> {};

TEST_P(WriterTest, WritesOneLine)
{
  EXPECT_EQ(written(firstOf(wxString::FromUTF8(GetParam().json))), wxString::FromUTF8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Values, WriterTest,
    testing::Values(WriteCase{"[null]", "null"}, WriteCase{"[true]", "true"}, WriteCase{"[-12]", "-12"},
                    WriteCase{"[0.25]", "0.25"}, WriteCase{"[2.50]", "2.5"}, WriteCase{"[1e999]", "null"},
                    WriteCase{"[-0.0]", "-0.0"}, WriteCase{"[-1e-400]", "-0.0"},
                    WriteCase{R"(["C:\\Media\\a.mp4"])", R"("C:\\Media\\a.mp4")"},
                    WriteCase{R"(["q\"uote\n\t\u0001/é"])", "\"q\\\"uote\\n\\t\\u0001/\xc3\xa9\""},
                    WriteCase{"[[1, 2 ,[ ], {}]]", "[1,2,[],{}]"},
                    WriteCase{R"([{"b" : [1,"x"], "a":{"c":null}}])", R"({"a" : {"c" : null},"b" : [1,"x"]})"}),
    testsupport::CaseName());

// SetMember on a default null value and Append on another make an object and an array.
TEST(JsonWriterTest, WritesAValueBuiltInCode)
{
  JsonValue object;
  object.SetMember("path", wxString("/home/u/a b.mp4"));
  JsonValue list;
  list.Append(JsonValue(1));
  list.Append(JsonValue(JsonType::Invalid));
  object.SetMember("list", list);
  // Inside an array the Invalid element is written as null, and "list" sorts before "path".
  EXPECT_EQ(written(object), R"({"list" : [1,null],"path" : "/home/u/a b.mp4"})");
}

struct ReadCase {
  const char* text;
  const char* writtenBack;
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
  *out << testsupport::caseLabel(c.text);
}

class ReaderAcceptsTest : public testing::TestWithParam<ReadCase> {};

// The reader skips text before the first '[' or '{' and ignores everything after the first
// complete value.
TEST_P(ReaderAcceptsTest, ParsesTheFirstValueOnly)
{
  EXPECT_EQ(written(parsed(GetParam().text)), GetParam().writtenBack);
}

// For example, "[1,2]]]" reads back as [1,2], and -0.5e1 between CR-LF and newline whitespace
// reads as -5.
INSTANTIATE_TEST_SUITE_P(Texts, ReaderAcceptsTest,
                         testing::Values(ReadCase{"[]", "[]"}, ReadCase{"x[1]y", "[1]"},
                                         ReadCase{"  garbage {\"k\":[true]} [2]", R"({"k" : [true]})"},
                                         ReadCase{"[1,2]]]", "[1,2]"},
                                         ReadCase{"\n[\n\"a\",\r\n-0.5e1\n]", R"(["a",-5])"}),
                         testsupport::CaseName());

struct ErrorCase {
  const char* text;
  std::vector<const char*> errors;
};

void PrintTo(const ErrorCase& c, std::ostream* out)
{
  *out << testsupport::caseLabel(c.text);
}

class ReaderErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(ReaderErrorTest, ListsTheErrors)
{
  JsonReader reader(4);
  JsonValue value;
  // Any failing input must report at least one error.
  const int count = reader.Parse(GetParam().text, &value);
  EXPECT_GT(count, 0);
  const wxArrayString& errors = reader.GetErrors();
  // ASSERT stops the test before the loop when the sizes differ, so both indexes stay in range.
  ASSERT_EQ(errors.size(), GetParam().errors.size()) << wxJoin(errors, '\n');
  for (size_t i = 0; i < errors.size(); ++i)
    EXPECT_EQ(errors[i], GetParam().errors[i]);
}

// Lines and columns are 1-based and point just past what was read: for "hello" the reader scans to
// column 6 before giving up. A missing value and a missing ']' at the end give two errors at the
// same place. After four errors the reader adds one "too many" line and stops listing.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReaderErrorTest,
    testing::Values(ErrorCase{"hello", {"Error: line 1, col 6 - Cannot find a start object/array character"}},
                    ErrorCase{"", {"Error: line 1, col 1 - Cannot find a start object/array character"}},
                    ErrorCase{"\"text\"", {"Error: line 1, col 7 - Cannot find a start object/array character"}},
                    ErrorCase{"[1,\n  abc]",
                              {"Error: line 2, col 3 - Invalid value 'abc' (a text needs double quotes)"}},
                    ErrorCase{"[1 2]", {"Error: line 1, col 4 - A ',' or ']' is expected after an array element"}},
                    ErrorCase{"[1,",
                              {"Error: line 1, col 4 - Unexpected end of text, a value is missing",
                               "Error: line 1, col 4 - Unexpected end of text, ']' is missing"}},
                    ErrorCase{"{a:1}", {"Error: line 1, col 2 - An object key must be a quoted string"}},
                    ErrorCase{"[\"a\\q\"]", {"Error: line 1, col 4 - Invalid escape sequence '\\q' in a string"}},
                    ErrorCase{"[a,b,c,d,e,f]",
                              {"Error: line 1, col 2 - Invalid value 'a' (a text needs double quotes)",
                               "Error: line 1, col 4 - Invalid value 'b' (a text needs double quotes)",
                               "Error: line 1, col 6 - Invalid value 'c' (a text needs double quotes)",
                               "Error: line 1, col 8 - Invalid value 'd' (a text needs double quotes)",
                               "ERROR: too many error messages - ignoring further errors"}}),
    testsupport::CaseName());

TEST(JsonReaderTest, DeepNestingIsAnErrorNotACrash)
{
  // The wxString(char, count) constructor repeats the bracket 100000 times.
  const wxString deep = wxString('[', 100000) + wxString(']', 100000);
  JsonReader reader(4);
  JsonValue value;
  // The nesting depth is caught as exactly one error, so Parse returns 1 instead of recursing
  // until the stack runs out.
  EXPECT_EQ(reader.Parse(deep, &value), 1);
  EXPECT_TRUE(reader.GetErrors()[0].EndsWith("Values are nested too deeply"));
}

// A number beyond what a double holds reads as strtod reads it: the direction of the overflow
// decides, not the sign of the exponent.
struct RangeCase {
  // json is a std::string so cases can be built from 400 repeated zeros.
  const char* name;
  std::string json;
  double value;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const RangeCase& c, std::ostream* out)
{
  *out << c.name;
}

class OutOfRangeNumber : public testing::TestWithParam<RangeCase> {};

// signbit is checked as well because EXPECT_EQ treats -0.0 and 0.0 as equal.
TEST_P(OutOfRangeNumber, ReadsAsStrtodGivesIt)
{
  const double read = firstOf(wxString::FromUTF8("[" + GetParam().json + "]")).AsDouble();
  EXPECT_EQ(read, GetParam().value);
  EXPECT_EQ(std::signbit(read), std::signbit(GetParam().value));
}

const double infinity = std::numeric_limits<double>::infinity();

// A 401-digit mantissa overflows even with an e-1 exponent. A fraction with 400 leading zeros
// underflows to a zero of the right sign, yet with e800 it overflows. The subnormal 4e-320 is kept
// rather than flushed to zero.
INSTANTIATE_TEST_SUITE_P(
    Numbers, OutOfRangeNumber,
    testing::Values(RangeCase{"HugeMantissaSmallExponent", "1" + std::string(400, '0') + "e-1", infinity},
                    RangeCase{"NegativeHugeMantissa", "-1" + std::string(400, '0') + "e-1", -infinity},
                    RangeCase{"TinyFraction", "0." + std::string(400, '0') + "1", 0.0},
                    RangeCase{"NegativeTinyFraction", "-0." + std::string(400, '0') + "1", -0.0},
                    RangeCase{"LargeExponent", "1e400", infinity},
                    RangeCase{"NegativeLargeExponent", "-1e400", -infinity}, RangeCase{"SmallExponent", "1e-400", 0.0},
                    RangeCase{"NegativeSmallExponent", "-1e-400", -0.0},
                    RangeCase{"TinyFractionLargeExponent", "0." + std::string(400, '0') + "1e800", infinity},
                    RangeCase{"Subnormal", "4e-320", 4e-320}),
    [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

}  // namespace
