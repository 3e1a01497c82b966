/*
 * Parses a Range value against the shared pattern and clamps the range to the file size.
 */
#include "replies/ByteRange.h"

#include <limits>
#include <vector>

namespace {

// Decimal digits into value; false when they do not fit in 64 bits.
bool parseUnsigned(const std::string& digits, Poco::UInt64& value)
{
  const Poco::UInt64 max = std::numeric_limits<Poco::UInt64>::max();
  value = 0;
  for (const char digit : digits)
  {
    const Poco::UInt64 d = static_cast<Poco::UInt64>(digit - '0');
    // Stops before value*10+d could pass 2^64-1, so an overflow is reported instead of wrapping.
    if (value > (max - d) / 10) return false;
    value = value * 10 + d;
  }
  return true;
}

}  // namespace

const Poco::RegularExpression& rangePattern()
{
  static const Poco::RegularExpression pattern(
      "^bytes\\s*=\\s*(\\d+)\\s*-\\s*(\\d*)", Poco::RegularExpression::RE_CASELESS, true);
  return pattern;
}

ByteRange ByteRange::fromHeader(const std::string& value, Poco::UInt64 size)
{
  std::vector<std::string> groups;
  // Group 0 is the whole match, 1 the first position and 2 the last, which may be empty and then
  // parses as 0.
  if (rangePattern().split(value, groups) < 3) return {NOT_MATCHED, 0, 0};

  Poco::UInt64 first = 0;
  Poco::UInt64 last = 0;
  if (size == 0 || !parseUnsigned(groups[1], first) || !parseUnsigned(groups[2], last)) return {UNSATISFIABLE, 0, 0};
  if (last != 0 && last < first) return {IGNORED, 0, 0};
  if (first >= size) return {UNSATISFIABLE, 0, 0};
  // For size 1000, "bytes=100-" and "bytes=100-5000" both give 100 to 999, which is 900 bytes.
  if (last == 0 || last >= size) last = size - 1;
  return {PARTIAL, first, last};
}

Poco::UInt64 ByteRange::length() const
{
  return last - first + 1;
}
