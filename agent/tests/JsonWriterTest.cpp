// The agent's JSON writer, on the bytes it writes.

#include "CaseName.h"
#include "protocol/JsonWriter.h"

#include "CaseNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes a value pretty or compact, starting at column 0, and returns the bytes as a string.
std::string written(const juce::var& value, bool pretty)
{
  juce::MemoryOutputStream out;
  brevlan::writeJsonValue(out, value, pretty, 0);
  return out.toString().toStdString();
}

// The layout rows expect the members written in the order given here. The returned var takes over
// the DynamicObject it is handed.
juce::var object(std::initializer_list<std::pair<const char*, juce::var>> members)
{
  auto* dynamic = new juce::DynamicObject();
  for (const auto& [name, value] : members)
    dynamic->setProperty(juce::Identifier(name), value);
  return juce::var(dynamic);
}

// An empty list still gives an array var, not a void one, so it is written as [].
juce::var array(std::initializer_list<juce::var> elements)
{
  return juce::Array<juce::var>(elements);
}

// Strings built from raw byte literals go through here so that they are read as UTF-8.
juce::String utf8(const char* bytes)
{
  return juce::String::fromUTF8(bytes);
}

// `expected` is compared with everything writeJsonString emits, so the function must add no
// quotation marks of its own.
struct EscapeCase {
  juce::String text;
  std::string expected;  // the bytes between the quotation marks
};

void PrintTo(const EscapeCase& c, std::ostream* out)
{
  *out << agenttest::plainName(c.text.toStdString());
}

class JsonWriterEscapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(JsonWriterEscapes, WritesEachCharacterAsItsBytes)
{
  juce::MemoryOutputStream out;
  brevlan::writeJsonString(out, GetParam().text);
  // The output is copied by its size rather than read as text, so the comparison sees exactly the
  // bytes written.
  const std::string bytes(static_cast<const char*>(out.getData()), out.getDataSize());
  EXPECT_EQ(bytes, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Characters, JsonWriterEscapes,
                         testing::Values(EscapeCase{"plain text", "plain text"},
                                         EscapeCase{"q\"b\\t\tr\rn\nf\fb\b", "q\\\"b\\\\t\\tr\\rn\\nf\\fb\\b"},
                                         EscapeCase{"bell\a!", "bell\\u0007!"},
                                         EscapeCase{utf8("a\x01\x02\x03\x04\x05\x06"
                                                         "b\x0b"
                                                         "c\x0e\x0f\x10\x11\x12\x13\x14\x15"
                                                         "\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f"
                                                         "d"),
                                                    "abcd"},
                                         EscapeCase{utf8("del\x7f"), "del\x7f"},
                                         EscapeCase{utf8("\xc3\xa9"), "\xc3\xa9"},
                                         EscapeCase{utf8("\xe2\x82\xac"), "\xe2\x82\xac"},
                                         EscapeCase{utf8("\xf0\x9f\x98\x80"), "\xf0\x9f\x98\x80"},
                                         EscapeCase{utf8("/ < > & '"), "/ < > & '"}, EscapeCase{"", ""}),
                         testsupport::CaseName());

// One value with its two expected writings. The compact form has no spaces. The indented form puts
// each member or element on its own line, two spaces per level, with ": " after a name.
struct LayoutCase {
  const char* label;
  juce::var value;
  std::string compact;
  std::string indented;
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
  *out << agenttest::plainName(c.label);
}

class JsonWriterLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(JsonWriterLayout, Compact)
{
  EXPECT_EQ(written(GetParam().value, false), GetParam().compact);
}

TEST_P(JsonWriterLayout, Indented)
{
  EXPECT_EQ(written(GetParam().value, true), GetParam().indented);
}

// Empty objects and arrays stay on one line even when indented. A 64-bit integer such as 1 << 40
// is written exactly, not as a double. The last row shows a member name escaped the same way as a
// string value.
INSTANTIATE_TEST_SUITE_P(
    Values, JsonWriterLayout,
    testing::Values(LayoutCase{"emptyObject", object({}), "{}", "{}"}, LayoutCase{"emptyArray", array({}), "[]", "[]"},
                    LayoutCase{"scalars",
                               array({juce::var(true), juce::var(false), juce::var(-7), juce::var(juce::int64(1) << 40),
                                      juce::var(), juce::var("s")}),
                               "[true,false,-7,1099511627776,null,\"s\"]",
                               "[\n  true,\n  false,\n  -7,\n  1099511627776,\n  null,\n  \"s\"\n]"},
                    LayoutCase{"reply", object({{"res", object({{"a", 1}, {"b", array({1, 2})}})}}),
                               "{\"res\":{\"a\":1,\"b\":[1,2]}}",
                               "{\n"
                               "  \"res\": {\n"
                               "    \"a\": 1,\n"
                               "    \"b\": [\n"
                               "      1,\n"
                               "      2\n"
                               "    ]\n"
                               "  }\n"
                               "}"},
                    LayoutCase{"emptyInside", object({{"o", object({})}, {"a", array({})}}), "{\"o\":{},\"a\":[]}",
                               "{\n  \"o\": {},\n  \"a\": []\n}"},
                    LayoutCase{"objectsInArray", array({object({{"x", "1"}}), array({object({})})}),
                               "[{\"x\":\"1\"},[{}]]", "[\n  {\n    \"x\": \"1\"\n  },\n  [\n    {}\n  ]\n]"},
                    LayoutCase{"quotedName", object({{"a\"b", "\t"}}), "{\"a\\\"b\":\"\\t\"}",
                               "{\n  \"a\\\"b\": \"\\t\"\n}"}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.label); });

// With a starting column of 4, the element sits at 6 spaces and the closing bracket at 4, while
// the opening bracket gets no leading spaces.
TEST(JsonWriter, IndentsNestedValuesFromTheGivenColumn)
{
  juce::MemoryOutputStream out;
  brevlan::writeJsonValue(out, array({1}), true, 4);
  EXPECT_EQ(out.toString().toStdString(), "[\n      1\n    ]");
}

// Doubles with a short exact form come out as written. Compare the parser rows, where 2e3 is
// written back as 2000.0.
TEST(JsonWriter, WritesDoublesAsTheValueGivesThem)
{
  EXPECT_EQ(written(juce::var(2.5), false), "2.5");
  EXPECT_EQ(written(juce::var(-0.25), false), "-0.25");
}

}  // namespace
