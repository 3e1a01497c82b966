// Number text as JSON writes it: the shell reads it to the same double as the C library's strtod,
// and writes any double as printf's "%.10g" does.
#include "json/NumberText.h"

#include "FuzzCheck.h"
#include "JsonNumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool identical(double a, double b)
{
  return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
}

std::string printed(double number)
{
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10g", number);
  return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text = fuzzText(data, size);
  if (size == sizeof(double)) {
    double raw;
    std::memcpy(&raw, data, sizeof raw);
    if (!std::isnan(raw))  // printf and to_chars spell NaN's sign differently; JSON has no NaN
      FUZZ_CHECK(formatNumber(raw) == printed(raw), "%s written as %s", printed(raw).c_str(),
                 formatNumber(raw).c_str());
  }
  if (!isJsonNumber(text))
    return 0;
  const double expected = std::strtod(text.c_str(), nullptr);
  const double parsed = parseNumberText(text);
  FUZZ_CHECK(identical(parsed, expected), "%s read as %.17g, strtod gives %.17g", text.c_str(), parsed, expected);
  FUZZ_CHECK(formatNumber(parsed) == printed(parsed), "%.17g written as %s", parsed, formatNumber(parsed).c_str());
  return 0;
}
