#include "PortOption.h"

#include <cctype>
#include <limits>

namespace {

bool endsNumber(char c)
{
  return std::isspace(static_cast<unsigned char>(c)) || c == 'u' || c == 'U' || c == 'l' || c == 'L';
}

}  // namespace

int parsePortOption(const std::string& text)
{
  std::size_t pos = 0;
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
    ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
  {
    negative = text[pos] == '-';
    ++pos;
  }
  long long value = 0;
  bool sawDigit = false;
  for (; pos < text.size() && !endsNumber(text[pos]); ++pos)
  {
    const char c = text[pos];
    if (c == ',')
      continue;
    if (c < '0' || c > '9')
      return -1;
    value = value * 10 + (c - '0');
    if (value > std::numeric_limits<int>::max())
      return -1;
    sawDigit = true;
  }
  if (!sawDigit)
    return -1;
  return static_cast<int>(negative ? -value : value);
}
