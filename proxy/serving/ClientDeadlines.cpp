/*
 * Reads each deadline from its environment variable, and falls back to 60 s when the variable is
 * unset, is not an integer, or lies outside 1 to 60000 ms.
 */
#include "serving/ClientDeadlines.h"

#include <Poco/Environment.h>
#include <Poco/NumberParser.h>

#include <string>

namespace {

constexpr std::chrono::milliseconds longestDeadline(60000);

std::chrono::milliseconds deadlineFrom(const std::string& variable)
{
  int milliseconds = 0;
  const std::string text = Poco::Environment::get(variable, "");
  // "250" gives 250 ms, while "0", "90000" or "abc" give 60000 ms.
  if (!Poco::NumberParser::tryParse(text, milliseconds) || milliseconds < 1 || milliseconds > longestDeadline.count())
    return longestDeadline;
  return std::chrono::milliseconds(milliseconds);
}

}  // namespace

std::chrono::milliseconds requestHeadDeadline()
{
  return deadlineFrom("BREVLAN_TEST_HEAD_DEADLINE_MS");
}

std::chrono::milliseconds requestBodyDeadline()
{
  return deadlineFrom("BREVLAN_TEST_BODY_DEADLINE_MS");
}
