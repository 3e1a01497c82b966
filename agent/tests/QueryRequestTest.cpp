// Splitting the query form of a request line into a command name and string arguments.

#include "CaseName.h"
#include "protocol/JsonWriter.h"
#include "protocol/QueryRequest.h"

#include "CaseNames.h"

#include <gtest/gtest.h>

namespace {

// Renders a var as text through brevlan::writeJsonValue into a memory stream, so the arguments the
// splitter gives can be compared as a plain string with QueryCase::arguments.
std::string compact(const juce::var& value)
{
  juce::MemoryOutputStream out;
  brevlan::writeJsonValue(out, value, false, 0);
  return out.toString().toStdString();
}

// One request line and what splitting it must give: the command name, and the argument object in
// the compact form written by compact().
struct QueryCase {
  const char* line;
  const char* name;
  const char* arguments;  // compact JSON of the argument object, "null" for none
};

// Names a case in gtest output by its request line, passed through plainName.
void PrintTo(const QueryCase& c, std::ostream* out)
{
  *out << agenttest::plainName(c.line);
}

class QuerySplitting : public testing::TestWithParam<QueryCase> {};

TEST_P(QuerySplitting, GivesTheNameAndThePairs)
{
  // The line is read as UTF-8, so raw bytes in a case such as "\xC3\xA9" reach the splitter as one
  // character.
  const juce::String line = juce::String::fromUTF8(GetParam().line);
  EXPECT_EQ(brevlan::queryCommandName(line).toStdString(), GetParam().name);
  juce::var arguments;
  // Every case here must split without error, even malformed escapes such as "%zz" or "%4", which
  // are kept as written.
  ASSERT_TRUE(brevlan::queryArguments(line, arguments).wasOk());
  EXPECT_EQ(compact(arguments), GetParam().arguments);
}

// From these rows: a repeated key keeps its first position with its last value ("a=1&b=2&a=3"
// gives a:"3",b:"2"), and pairs without '=' or with an empty key are dropped. A leading scheme
// such as "x:" or "a+b.c-d:" is skipped, the name is not percent-decoded, and a part like "he lp"
// before ':' is itself the name.
INSTANTIATE_TEST_SUITE_P(
    Lines, QuerySplitting,
    testing::Values(
        QueryCase{"sysinfo?", "sysinfo", "null"}, QueryCase{"cmd?b&c=1&=2&d=", "cmd", R"({"c":"1","d":""})"},
        QueryCase{"cmd?a=1&a=2", "cmd", R"({"a":"2"})"}, QueryCase{"cmd?a=1&b=2&a=3", "cmd", R"({"a":"3","b":"2"})"},
        QueryCase{"cmd?q=a+b%20c%C3%A9", "cmd", "{\"q\":\"a b c\xC3\xA9\"}"},
        QueryCase{"broadcast?name=com.brevlan.ready", "broadcast", R"({"name":"com.brevlan.ready"})"},
        QueryCase{"cmd?v=x=y?z", "cmd", R"({"v":"x=y?z"})"}, QueryCase{"cmd?a&b=1", "cmd", R"({"b":"1"})"},
        QueryCase{"cmd?p%3D=%2", "cmd", R"({"p=":"%2"})"}, QueryCase{"cmd?p=%zz%4", "cmd", R"({"p":"%zz%4"})"},
        QueryCase{"cmd?p=%FF", "cmd", "{\"p\":\"\xEF\xBF\xBD\"}"}, QueryCase{"cmd?&&", "cmd", "null"},
        QueryCase{"cmd?=", "cmd", "null"}, QueryCase{"x:help?a=1", "help", R"({"a":"1"})"},
        QueryCase{"brevlan://help/more?a=1", "help", R"({"a":"1"})"}, QueryCase{"a+b.c-d:minfo?", "minfo", "null"},
        QueryCase{"he lp:x?", "he lp", "null"}, QueryCase{"\xC3\xA9:x?", "\xC3\xA9", "null"},
        QueryCase{"pm%5Fdeny?", "pm%5Fdeny", "null"}, QueryCase{"//?a=1", "", R"({"a":"1"})"}),
    testsupport::CaseName());

}  // namespace
