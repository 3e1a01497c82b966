/*
 * Splits a command line into words. The first word is read with quote toggling only, and each
 * later word with the backslash-and-quote rules. Blanks (space or tab) outside quotes separate
 * words.
 */
#include "platform/CommandLine.h"

namespace {

bool isBlank(char c)
{
  return c == ' ' || c == '\t';
}

// The program name: quotes toggle grouping and are dropped; backslashes are plain characters.
std::string::size_type readProgram(const std::string& line, std::string& program)
{
  bool quoted = false;
  std::string::size_type pos = 0;
  for (; pos < line.size(); ++pos)
  {
    const char c = line[pos];
    if (c == '"')
    {
      quoted = !quoted;
      continue;
    }
    if (!quoted && isBlank(c)) break;
    program += c;
  }
  return pos;
}

// One argument from pos on; returns the position after it.
std::string::size_type readArgument(const std::string& line, std::string::size_type pos, std::string& argument)
{
  bool quoted = false;
  while (pos < line.size())
  {
    std::string::size_type slashes = 0;
    while (pos < line.size() && line[pos] == '\\')
    {
      ++slashes;
      ++pos;
    }

    bool literal = true;
    if (pos < line.size() && line[pos] == '"')
    {
      // Backslashes before a quote are halved. With 4 backslashes and a quote the result is 2
      // backslashes and quoting toggles. With 3 the result is 1 backslash and a literal quote.
      if (slashes % 2 == 0)
      {
        // Inside quotes, a doubled quote skips the first one, so the second is added as a literal
        // and quoting stays on.
        if (quoted && pos + 1 < line.size() && line[pos + 1] == '"')
          ++pos;
        else
        {
          literal = false;
          quoted = !quoted;
        }
      }
      slashes /= 2;
    }
    // Backslashes not followed by a quote were not halved, so they are kept as written.
    argument.append(slashes, '\\');
    if (pos >= line.size() || (!quoted && isBlank(line[pos]))) break;
    if (literal) argument += line[pos];
    ++pos;
  }
  return pos;
}

}  // namespace

std::vector<std::string> splitCommandLine(const std::string& commandLine)
{
  std::vector<std::string> arguments;
  // An empty line yields no words at all, rather than one empty program name.
  if (commandLine.empty()) return arguments;

  std::string program;
  std::string::size_type pos = readProgram(commandLine, program);
  arguments.push_back(program);
  for (;;)
  {
    while (pos < commandLine.size() && isBlank(commandLine[pos]))
      ++pos;
    if (pos >= commandLine.size()) return arguments;
    std::string argument;
    pos = readArgument(commandLine, pos, argument);
    arguments.push_back(argument);
  }
}
