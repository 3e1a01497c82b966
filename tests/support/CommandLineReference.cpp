#include "CommandLineReference.h"

#include <cstring>

namespace {

bool isSeparator(char c)
{
  return c == ' ' || c == '\t';
}

// The program name: quote marks toggle grouping and vanish, every other character is kept as it is.
const char* readProgramName(const char* p, std::string& name)
{
  bool grouped = false;
  for (; *p != '\0'; ++p) {
    if (*p == '"')
      grouped = !grouped;
    else if (!grouped && isSeparator(*p))
      return p;
    else
      name += *p;
  }
  return p;
}

// A run of backslashes and what follows it, read as one step of an argument.
const char* readBackslashes(const char* p, std::string& argument)
{
  const std::size_t count = std::strspn(p, "\\");
  p += count;
  if (*p != '"') {
    argument.append(count, '\\');
    return p;
  }
  argument.append(count / 2, '\\');
  if (count % 2 == 1) {
    argument += '"';
    return p + 1;
  }
  return p;  // the quote is read by the caller with its grouping meaning
}

const char* readArgument(const char* p, std::string& argument)
{
  bool grouped = false;
  while (*p != '\0') {
    if (*p == '\\') {
      p = readBackslashes(p, argument);
      continue;
    }
    if (*p == '"') {
      if (grouped && p[1] == '"') {
        argument += '"';
        p += 2;
      } else {
        grouped = !grouped;
        ++p;
      }
      continue;
    }
    if (!grouped && isSeparator(*p))
      return p;
    argument += *p++;
  }
  return p;
}

}  // namespace

std::vector<std::string> referenceCommandLineSplit(const std::string& line)
{
  std::vector<std::string> arguments;
  const char* p = line.c_str();
  arguments.emplace_back();
  p = readProgramName(p, arguments.back());
  for (;;) {
    p += std::strspn(p, " \t");
    if (*p == '\0')
      return arguments;
    arguments.emplace_back();
    p = readArgument(p, arguments.back());
  }
}
