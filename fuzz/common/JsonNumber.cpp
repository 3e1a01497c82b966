/*
 * Checks numbers against JSON's grammar by hand: isJsonNumber walks one text through sign, whole
 * part, fraction and exponent, measuring each part with digitsFrom, and numbersAreJson scans a
 * whole JSON text, skipping strings, and passes each number-like run to isJsonNumber.
 */
#include "JsonNumber.h"

namespace {

// Counts the digits starting at `at`, zero when there are none: "12a" from 0 gives 2.
size_t digitsFrom(const std::string& text, size_t at)
{
  const size_t end = text.find_first_not_of("0123456789", at);
  return (end == std::string::npos ? text.size() : end) - at;
}

}  // namespace

bool isJsonNumber(const std::string& text)
{
  size_t at = text.compare(0, 1, "-") == 0 ? 1 : 0;
  const size_t whole = digitsFrom(text, at);
  // Refuses "-" (no whole digits) and "01" (two digits led by a zero), while "0" alone passes.
  if (whole == 0 || (whole > 1 && text[at] == '0'))
    return false;
  at += whole;
  if (at < text.size() && text[at] == '.') {
    const size_t fraction = digitsFrom(text, at + 1);
    if (fraction == 0)
      return false;
    at += 1 + fraction;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
      ++at;
    const size_t exponent = digitsFrom(text, at);
    if (exponent == 0)
      return false;
    at += exponent;
  }
  return at == text.size();
}

bool numbersAreJson(const std::string& text)
{
  bool inString = false;
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (inString) {
      if (c == '\\')
        ++at;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
      continue;
    }
    if (std::string("+-.0123456789").find(c) == std::string::npos)
      continue;
    // The run takes every character a number can hold, so "1.2.3" is judged whole and refused
    // rather than read as "1.2" and ".3".
    const size_t end = text.find_first_not_of("0123456789.eE+-", at);
    const size_t length = (end == std::string::npos ? text.size() : end) - at;
    if (!isJsonNumber(text.substr(at, length)))
      return false;
    // One short of the run's end because the loop's own step adds the last one.
    at += length - 1;
  }
  return true;
}
