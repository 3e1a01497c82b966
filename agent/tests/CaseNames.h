#pragma once
// Short, plain names for table cases, so each case's test name is readable and stable.

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>

namespace agenttest {

// The text with every byte other than a letter, digit or a few marks shown as %XX.
inline std::string plainName(const std::string& text)
{
  std::string name;
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '_' || c == '-' || c == '.') {
      name += static_cast<char>(c);
      continue;
    }
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02X", c);
    name += escaped;
  }
  return name;
}

}  // namespace agenttest
