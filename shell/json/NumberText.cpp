#include "json/NumberText.h"

#include <locale.h>
#include <charconv>
#include <cstdlib>

std::string formatNumber(double number)
{
  char buffer[64];
  const std::to_chars_result end =
      std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 10);
  return std::string(buffer, end.ptr);
}

// strtod in the C locale: an out-of-range value becomes what the direction of the overflow gives,
// an infinity or zero with the number's sign, whatever its exponent says.
double parseNumberText(const std::string& text)
{
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return strtod_l(text.c_str(), nullptr, cLocale);
}
