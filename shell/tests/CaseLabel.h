#pragma once
// Table cases print as a short readable label (test names and failure messages), not as bytes.

#include <ostream>
#include <string>

inline void printCaseLabel(const std::string& text, std::ostream* out)
{
  std::string label;
  for (const char c : text.substr(0, 40))
    label += (c >= 0x21 && c <= 0x7E) ? c : '_';
  *out << label;
}
