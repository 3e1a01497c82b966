#include "json/NumberText.h"

#include <charconv>
#include <limits>

std::string formatNumber(double number) {
  char buffer[64];
  const std::to_chars_result end =
      std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 10);
  return std::string(buffer, end.ptr);
}

double parseNumberText(const std::string& text) {
  double number = 0.0;
  const std::from_chars_result parsed = std::from_chars(text.data(), text.data() + text.size(), number);
  if (parsed.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone then: a negative exponent made it too small to hold,
    // anything else too large
    const bool negative = !text.empty() && text[0] == '-';
    const size_t exponent = text.find_first_of("eE");
    const bool tiny = exponent != std::string::npos && exponent + 1 < text.size() &&
                      text[exponent + 1] == '-';
    if (tiny) return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  return number;
}
