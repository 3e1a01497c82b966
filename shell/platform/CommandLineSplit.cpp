/*
 * Splits a command-line text into arguments in one pass: appendArguments skips blanks and hands
 * each argument's start to readArgument, which applies the quote and backslash rules and returns
 * where the argument stopped.
 */
#include "platform/CommandLineSplit.h"

namespace {

bool isBlank(char c)
{
  return c == ' ' || c == '\t';
}

// One following argument starting at `at` (not a blank); returns the position after it.
std::string::size_type readArgument(const std::string& text, std::string::size_type at, std::string& argument)
{
  bool quoted = false;
  while (at < text.size()) {
    const char c = text[at];
    if (!quoted && isBlank(c))
      break;
    // Backslashes matter only before a double quote: three then a quote give one backslash and a
    // literal quote; two then a quote give one backslash, and the quote is read next as a grouping
    // quote.
    if (c == '\\') {
      std::string::size_type count = 0;
      while (at < text.size() && text[at] == '\\') {
        ++count;
        ++at;
      }
      if (at < text.size() && text[at] == '"') {
        argument.append(count / 2, '\\');
        if (count % 2 == 1) {
          argument += '"';
          ++at;
        }
      } else {
        argument.append(count, '\\');
      }
      continue;
    }
    if (c == '"') {
      // Inside quotes a doubled quote is one literal quote and the quoting goes on, so "x""y"
      // gives x"y; an unclosed quote runs to the end of the text.
      if (quoted && at + 1 < text.size() && text[at + 1] == '"') {
        argument += '"';
        at += 2;
        continue;
      }
      quoted = !quoted;
      ++at;
      continue;
    }
    argument += c;
    ++at;
  }
  return at;
}

// The arguments from `at` to the end of the text.
void appendArguments(const std::string& text, std::string::size_type at, std::vector<std::string>& arguments)
{
  for (;;) {
    while (at < text.size() && isBlank(text[at]))
      ++at;
    if (at >= text.size())
      return;
    std::string argument;
    at = readArgument(text, at, argument);
    arguments.push_back(argument);
  }
}

}  // namespace

std::vector<std::string> splitWindowsArguments(const std::string& text)
{
  std::vector<std::string> arguments;
  appendArguments(text, 0, arguments);
  return arguments;
}
