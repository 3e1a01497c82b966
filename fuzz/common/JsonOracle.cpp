/*
 * Judges JSON texts with JsonCpp as the oracle: strictJson first rejects texts the oracle cannot
 * judge (bad UTF-8, NULs, NUL or surrogate escapes, deep nesting, off-grammar numbers), then keeps
 * only an array or object from JsonCpp's strict reader. sameJson compares two values recursively,
 * numbers through sameNumber's relative tolerance.
 */
#include "JsonOracle.h"

#include "JsonNumber.h"

#include <json/reader.h>

#include <cmath>
#include <memory>

namespace {

// Well-formed UTF-8 as Unicode defines it: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isValidUtf8(const std::string& text)
{
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    // These bounds hold only for the first continuation byte; every later one must lie in 0x80 to
    // 0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      // E0 needs A0 or more to rule out overlong forms, and ED is capped at 9F to rule out
      // surrogates; F0 and F4 likewise rule out overlong forms and anything past U+10FFFF.
      low = c == 0xE0 ? 0xA0 : 0x80;
      high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      low = c == 0xF0 ? 0x90 : 0x80;
      high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
      return false;
    }
    // A lead byte whose continuation bytes would run past the end is refused, such as C3 as the
    // last byte.
    if (i + extra >= text.size())
      return false;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
        return false;
    }
    i += extra + 1;
  }
  return true;
}

// Characters a reader may treat differently without being wrong: NULs end C strings, and lone
// surrogates have no UTF-8 form.
bool hasAmbiguousEscape(const std::string& text)
{
  for (size_t at = text.find("\\u"); at != std::string::npos; at = text.find("\\u", at + 2)) {
    // `\\u` is an escaped backslash and a letter: an escape starts at an odd run of backslashes.
    size_t run = 1;
    while (run <= at && text[at - run] == '\\')
      ++run;
    if (run % 2 == 0)
      continue;
    const std::string code = text.substr(at + 2, 4);
    // A code starting with d or D covers the surrogate range D800 to DFFF.
    if (code == "0000" || code[0] == 'd' || code[0] == 'D')
      return true;
  }
  return false;
}

// Brackets inside strings count too, so the depth found is never less than the real nesting.
int depthOf(const std::string& text)
{
  int depth = 0;
  int deepest = 0;
  for (const char c : text) {
    if (c == '[' || c == '{')
      deepest = std::max(deepest, ++depth);
    else if (c == ']' || c == '}')
      --depth;
  }
  return deepest;
}

}  // namespace

std::optional<Json::Value> strictJson(const std::string& text, int maxDepth)
{
  if (!isValidUtf8(text) || text.find('\0') != std::string::npos || hasAmbiguousEscape(text) ||
      depthOf(text) > maxDepth || !numbersAreJson(text))
    return std::nullopt;
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  // Text after the first value is allowed.
  builder.settings_["failIfExtra"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string errors;
  if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
    return std::nullopt;
  if (!value.isArray() && !value.isObject())
    return std::nullopt;
  return value;
}

bool sameNumber(double a, double b, double tolerance)
{
  // Catches exact equality, including equal infinities, before NaN and infinities are refused.
  if (a == b)
    return true;
  if (std::isnan(a) || std::isnan(b) || std::isinf(a) || std::isinf(b))
    return false;
  // Relative to the larger magnitude: 1e20 and 1e20 + 1e5 differ by 1e5, within 1e-15 × 1e20, so
  // they agree.
  return std::fabs(a - b) <= tolerance * std::max(std::fabs(a), std::fabs(b));
}

bool sameJson(const Json::Value& a, const Json::Value& b, double tolerance)
{
  // Numbers compare by value whatever kind JsonCpp stores them as, so an integer 1 and a real 1.0
  // agree.
  if (a.isNumeric() && !a.isBool() && b.isNumeric() && !b.isBool())
    return sameNumber(a.asDouble(), b.asDouble(), tolerance);
  if (a.type() != b.type())
    return false;
  if (a.isArray()) {
    if (a.size() != b.size())
      return false;
    for (Json::ArrayIndex i = 0; i < a.size(); ++i) {
      if (!sameJson(a[i], b[i], tolerance))
        return false;
    }
    return true;
  }
  if (a.isObject()) {
    // Equal sizes plus every key of `a` found in `b` make the key sets equal.
    if (a.size() != b.size())
      return false;
    for (const std::string& key : a.getMemberNames()) {
      if (!b.isMember(key) || !sameJson(a[key], b[key], tolerance))
        return false;
    }
    return true;
  }
  return a == b;
}
