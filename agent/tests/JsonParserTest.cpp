// Reading the JSON form of a request: the values it gives and the texts of its failures.

#include "CaseName.h"
#include "protocol/JsonParser.h"
#include "protocol/JsonWriter.h"

#include "CaseNames.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the input, what it must give and whether parsing must fail. `expected` is
// compared with the compact rewrite of the parsed value when `fails` is false, and with the error
// message when it is true.
struct ParseCase {
  const char* text;
  const char* expected;  // compact JSON of the value, or the failure text
  bool fails;
};

// gtest lists each row by the plainName of its input text, not by the struct's bytes.
void PrintTo(const ParseCase& c, std::ostream* out)
{
  *out << agenttest::plainName(c.text);
}

// Parses the text as UTF-8 and reports through `failed` whether parsing failed. On success the
// value is written back as compact JSON from column 0, so each row checks the parser and the
// writer together. Anything the writer changes, such as a dropped control character, therefore
// shows in the expected text.
std::string outcome(const char* text, bool& failed)
{
  juce::var value;
  const juce::Result result = brevlan::parseJson(juce::String::fromUTF8(text), value);
  failed = result.failed();
  if (failed)
    return result.getErrorMessage().toStdString();
  juce::MemoryOutputStream out;
  brevlan::writeJsonValue(out, value, false, 0);
  return out.toString().toStdString();
}

class JsonParsing : public testing::TestWithParam<ParseCase> {};

TEST_P(JsonParsing, GivesTheValueOrTheFailureText)
{
  bool failed = false;
  // Both expectations run even when the first one fails, so a wrong text and a wrong failure flag
  // are reported separately.
  EXPECT_EQ(outcome(GetParam().text, failed), GetParam().expected);
  EXPECT_EQ(failed, GetParam().fails);
}

// The rows pin a lenient reader. Text after the closing brace is ignored, and single quotes work
// for values but not for names. A repeated name keeps its last value, a trailing comma is
// accepted, and an unknown escape such as \q gives the bare letter. A space after '-' is allowed,
// and a lone high surrogate is replaced while the next character is kept. A long error text is cut
// to 20 characters of the remaining input. Blank input gives null without failing.
INSTANTIATE_TEST_SUITE_P(
    Values, JsonParsing,
    testing::Values(
        ParseCase{R"({"name":"help","args":{"a":[1,-2,2147483648,true,false,null,"x"]}})",
                  R"({"name":"help","args":{"a":[1,-2,2147483648,true,false,null,"x"]}})", false},
        ParseCase{R"(  { "a" : 1 , "b" : [ ] } trailing text)", R"({"a":1,"b":[]})", false},
        ParseCase{R"({'a':1})", R"(Expected object member declaration, but found: "'a':1}")", true},
        ParseCase{R"({"a":'single'})", R"({"a":"single"})", false},
        ParseCase{R"({"a":1,"a":2,"b":3})", R"({"a":2,"b":3})", false}, ParseCase{R"({"a":1,})", R"({"a":1})", false},
        ParseCase{R"({"s":"\"\\\/\b\f\n\r\t\a\q"})", R"({"s":"\"\\/\b\f\n\r\t\u0007q"})", false},
        ParseCase{R"({"s":"\u00e9\u20AC\ud83d\ude00"})", "{\"s\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"}", false},
        ParseCase{R"({"s":"\ud83dx"})", "{\"s\":\"\xEF\xBF\xBDx\"}", false},
        ParseCase{R"({"n":- 5,"d":1.5,"e":2e3,"f":-0.25})", R"({"n":-5,"d":1.5,"e":2000.0,"f":-0.25})", false},
        ParseCase{R"({"big":123456789012345678901234})", R"({"big":1.234567890123457e23})", false},
        ParseCase{"{", "Unexpected end-of-input in object declaration", true},
        ParseCase{R"({"a":1,)", "Unexpected end-of-input in object declaration", true},
        ParseCase{R"({"a":1)", R"(Expected object member declaration, but found: "")", true},
        ParseCase{R"({"name" "help"})", R"(Expected ':', but found: ""help"}")", true},
        ParseCase{R"({"a":1 "b":2})", R"(Expected object member declaration, but found: ""b":2}")", true},
        ParseCase{R"({"":1})", R"(Expected object member declaration, but found: """:1}")", true},
        ParseCase{R"({"a":tru})", R"(Syntax error: "tru}")", true},
        ParseCase{R"({"a":-x})", R"(Syntax error: "-x}")", true},
        ParseCase{R"({"a":12x})", R"(Syntax error in number: "12x}")", true},
        ParseCase{R"({"a":"abc)", "Unexpected end-of-input in string constant", true},
        ParseCase{R"({"a":"\u12g4"})", "Syntax error in unicode escape sequence", true},
        ParseCase{R"({"a":"x\u0000y"})", R"(Null character (\u0000) in string constant)", true},
        ParseCase{R"({"\u0000":1})", R"(Null character (\u0000) in string constant)", true},
        ParseCase{R"({"a":"\ud800\u0000"})", R"(Null character (\u0000) in string constant)", true},
        ParseCase{R"({"a":"\u0001"})", "{\"a\":\"\"}", false},
        ParseCase{R"({"a":[1 2]})", R"(Expected object array item, but found: "2]}")", true},
        ParseCase{R"({"a":[1,)", "Unexpected end-of-input in array declaration", true},
        ParseCase{R"({"a":b, "long text follows here"})", R"(Syntax error: "b, "long text follow")", true},
        ParseCase{"{\"a\":\xC3\xA9\xC3\xA9\xC3\xA9}", "Syntax error: \"\xC3\xA9\xC3\xA9\xC3\xA9}\"", true},
        ParseCase{"   ", "null", false}, ParseCase{"x", R"(Expected '{' or '[': "")", true}),
    testsupport::CaseName());

}  // namespace
