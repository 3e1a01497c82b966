/*
 * Parses command-line integers by hand: it skips white space, takes one sign, then folds digits
 * into an unsigned magnitude, skipping commas, until white space or a u/l letter.
 */
#include "startup/OptionNumber.h"

#include <cctype>
#include <limits>

namespace {

bool endsNumber(char c)
{
  return std::isspace(static_cast<unsigned char>(c)) || c == 'u' || c == 'U' || c == 'l' || c == 'L';
}

}  // namespace

std::optional<long long> parseOptionNumber(const std::string& text)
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
  const unsigned long long largest = std::numeric_limits<long long>::max();
  unsigned long long magnitude = 0;
  bool sawDigit = false;
  for (; pos < text.size() && !endsNumber(text[pos]); ++pos)
  {
    const char c = text[pos];
    if (c == ',') continue;
    if (c < '0' || c > '9') return std::nullopt;
    const unsigned digit = static_cast<unsigned>(c - '0');
    // Saturates instead of overflowing: once magnitude * 10 + digit would pass LLONG_MAX it stays
    // there, so "99999999999999999999" reads as 9223372036854775807.
    magnitude = magnitude > (largest - digit) / 10 ? largest : magnitude * 10 + digit;
    sawDigit = true;
  }
  if (!sawDigit) return std::nullopt;
  const long long value = static_cast<long long>(magnitude);
  // Negating the saturated value gives -LLONG_MAX, never LLONG_MIN.
  return negative ? -value : value;
}
