/*
 * Interactive regex tester. promptLine writes a prompt and reads one line. runRegexTest compiles
 * one anchored UTF-8 pattern, then splits each subject line and prints the count that split
 * returns, followed by the parts.
 */
#include "startup/RegexTest.h"

#include <Poco/RegularExpression.h>

#include <istream>
#include <ostream>
#include <vector>

std::string promptLine(const std::string& prompt, std::istream& in, std::ostream& out)
{
  out << prompt;
  out.flush();
  std::string line;
  if (!std::getline(in, line)) return "";
  return line;
}

void runRegexTest(std::istream& in, std::ostream& out)
{
  const std::string pattern = promptLine("Enter regexp:\n", in, out);
  if (pattern.empty()) return;
  const Poco::RegularExpression expression(
      pattern, Poco::RegularExpression::RE_UTF8 | Poco::RegularExpression::RE_ANCHORED, true);
  for (;;)
  {
    const std::string subject = promptLine("Enter subject:\n", in, out);
    if (subject.empty()) return;
    if (subject == "xx")
    {
      // The subject "xx" starts over with a new pattern, and each restart nests one more call.
      runRegexTest(in, out);
      return;
    }
    std::vector<std::string> parts;
    const int count = expression.split(subject, 0, parts);
    out << "  matches: " << count << "\n";
    for (const std::string& part : parts)
      out << "  " << part << "\n";
  }
}
