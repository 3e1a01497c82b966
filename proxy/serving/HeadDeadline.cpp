/*
 * Picks the request head deadline: a test value from the environment when it parses and fits, else
 * the fixed one.
 */
#include "serving/HeadDeadline.h"

#include <Poco/Environment.h>
#include <Poco/NumberParser.h>

namespace {

constexpr std::chrono::milliseconds headDeadline(60000);

}  // namespace

std::chrono::milliseconds requestHeadDeadline()
{
  int milliseconds = 0;
  const std::string text = Poco::Environment::get("BREVLAN_TEST_HEAD_DEADLINE_MS", "");
  // A value that is unset, not a number, or outside 1 to 60000 (such as 90000) gives 60 s.
  if (!Poco::NumberParser::tryParse(text, milliseconds) || milliseconds < 1 || milliseconds > headDeadline.count())
    return headDeadline;
  return std::chrono::milliseconds(milliseconds);
}
