// Port values from the command line, compared with the C library's reading of a decimal number:
// strtoll must give the same value, and every value that is no int is refused.
#include "startup/PortOption.h"

#include "FuzzCheck.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

bool endsNumber(char c)
{
  return std::isspace(static_cast<unsigned char>(c)) || std::string("uUlL").find(c) != std::string::npos;
}

// -1 for what the option refuses, else the value, by the C library's own conversion of the
// text with its separators taken out and cut where the number ends.
long expectedPort(const std::string& text)
{
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
    ++at;
  std::string number;
  if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    number += text[at++];
  std::string digits;
  for (; at < text.size() && !endsNumber(text[at]); ++at) {
    if (text[at] != ',')
      digits += text[at];
  }
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  number += digits;
  errno = 0;
  const long long value = std::strtoll(number.c_str(), nullptr, 10);
  if (errno == ERANGE || value > INT_MAX || value < -static_cast<long long>(INT_MAX))
    return -1;
  return static_cast<long>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text = fuzzText(data, size);
  const long expected = expectedPort(text);
  const int port = parsePortOption(text);
  FUZZ_CHECK(port == expected, "parsed %d, expected %ld", port, expected);
  return 0;
}
