#include "protocol/JsonParser.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace brevlan {
namespace {

using Cursor = juce::CharPointer_UTF8;

constexpr int quotedLength = 20;

// Each level of nesting is a level of recursion here, so a line of brackets alone could otherwise
// use up the stack.
constexpr int maxDepth = 512;

// A JUCE object finds a member by looking through all it holds, so every new member costs as much
// as the members before it. Bounding the members of one text bounds that cost; a request needs a
// handful.
constexpr int maxMembers = 4096;

bool isDigit(juce::juce_wchar c)
{
  return c >= '0' && c <= '9';
}

bool isSurrogate(juce::juce_wchar c, juce::juce_wchar first)
{
  return c >= first && c <= first + 0x3FF;
}

class JsonReader {
public:
  explicit JsonReader(Cursor start) : at(start) {}

  juce::Result document(juce::var& result)
  {
    skipBlanks();
    switch (at.getAndAdvance()) {
      case 0: result = juce::var(); return juce::Result::ok();
      case '{': return object(result);
      case '[': return array(result);
      default: return failAt("Expected '{' or '['", at);
    }
  }

private:
  static juce::Result fail(const char* message) { return juce::Result::fail(message); }

  static juce::Result failAt(const char* message, Cursor where)
  {
    return juce::Result::fail(juce::String(message) + ": \"" + juce::String(where, quotedLength) + "\"");
  }

  void skipBlanks() { at = at.findEndOfWhitespace(); }

  // Takes the rest of a literal word whose first letter has been read.
  bool takeWord(Cursor& cursor, const char* rest)
  {
    for (; *rest != 0; ++rest) {
      if (cursor.getAndAdvance() != static_cast<juce::juce_wchar>(*rest))
        return false;
    }
    return true;
  }

  juce::Result literal(Cursor after, const char* rest, const juce::var& word, juce::var& result)
  {
    if (!takeWord(after, rest))
      return failAt("Syntax error", at);
    at = after;
    result = word;
    return juce::Result::ok();
  }

  juce::Result value(juce::var& result)
  {
    skipBlanks();
    Cursor after = at;
    const juce::juce_wchar c = after.getAndAdvance();
    switch (c) {
      case '{': at = after; return object(result);
      case '[': at = after; return array(result);
      case '"':
      case '\'': at = after; return string(c, result);
      case 't': return literal(after, "rue", true, result);
      case 'f': return literal(after, "alse", false, result);
      case 'n': return literal(after, "ull", juce::var(), result);
      case '-':
        after = after.findEndOfWhitespace();
        if (!isDigit(*after))
          return failAt("Syntax error", at);
        at = after;
        return number(result, true);
      default:
        if (isDigit(c))
          return number(result, false);
        return failAt("Syntax error", at);
    }
  }

  // Four hexadecimal digits; -1 when one of them is not.
  int hexQuad()
  {
    int code = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = juce::CharacterFunctions::getHexDigitValue(at.getAndAdvance());
      if (digit < 0)
        return -1;
      code = (code << 4) | digit;
    }
    return code;
  }

  // The character of a \u escape whose "\u" has been read. A surrogate pair written as two
  // escapes is one character; half a pair stands for a character that cannot be shown.
  juce::Result unicodeEscape(juce::juce_wchar& c)
  {
    const int code = hexQuad();
    if (code < 0)
      return fail("Syntax error in unicode escape sequence");
    // Texts end at their first null character, so one inside a string would cut it short.
    if (code == 0)
      return fail("Null character (\\u0000) in string constant");
    c = static_cast<juce::juce_wchar>(code);
    if (!isSurrogate(c, 0xD800) && !isSurrogate(c, 0xDC00))
      return juce::Result::ok();
    Cursor afterHigh = at;
    if (isSurrogate(c, 0xD800) && at.getAndAdvance() == '\\' && at.getAndAdvance() == 'u') {
      const int low = hexQuad();
      if (low < 0)
        return fail("Syntax error in unicode escape sequence");
      if (isSurrogate(low, 0xDC00)) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        return juce::Result::ok();
      }
    }
    at = afterHigh;
    c = 0xFFFD;
    return juce::Result::ok();
  }

  juce::Result escape(juce::juce_wchar& c)
  {
    c = at.getAndAdvance();
    switch (c) {
      case 'a': c = '\a'; break;
      case 'b': c = '\b'; break;
      case 'f': c = '\f'; break;
      case 'n': c = '\n'; break;
      case 'r': c = '\r'; break;
      case 't': c = '\t'; break;
      case 'u': return unicodeEscape(c);
      default: break;  // any other escaped character stands for itself
    }
    return juce::Result::ok();
  }

  juce::Result string(juce::juce_wchar quote, juce::var& result)
  {
    juce::MemoryOutputStream text(256);
    for (;;) {
      juce::juce_wchar c = at.getAndAdvance();
      if (c == quote)
        break;
      if (c == '\\') {
        const juce::Result escaped = escape(c);
        if (escaped.failed())
          return escaped;
      }
      if (c == 0)
        return fail("Unexpected end-of-input in string constant");
      text.appendUTF8Char(c);
    }
    result = text.toUTF8();
    return juce::Result::ok();
  }

  // Reads a number without its sign from the first digit, with its fraction and exponent.
  double fractionalNumber()
  {
    std::string digits;
    auto take = [&] { digits += static_cast<char>(at.getAndAdvance()); };
    while (isDigit(*at))
      take();
    if (*at == '.')
      take();
    while (isDigit(*at))
      take();
    if (*at == 'e' || *at == 'E') {
      take();
      if (*at == '+' || *at == '-')
        take();
      if (!isDigit(*at))
        digits += '0';
      while (isDigit(*at))
        take();
    }
    return std::strtod(digits.c_str(), nullptr);
  }

  juce::Result number(juce::var& result, bool negative)
  {
    const Cursor start = at;
    std::uint64_t magnitude = 0;
    bool tooLarge = false;
    for (;;) {
      const Cursor before = at;
      const juce::juce_wchar c = at.getAndAdvance();
      if (isDigit(c)) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        tooLarge = tooLarge || magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10;
        magnitude = magnitude * 10 + digit;
        continue;
      }
      if (c == '.' || c == 'e' || c == 'E') {
        at = start;
        const double fractional = fractionalNumber();
        result = negative ? -fractional : fractional;
        return juce::Result::ok();
      }
      if (juce::CharacterFunctions::isWhitespace(c) || c == ',' || c == '}' || c == ']' || c == 0) {
        at = before;
        break;
      }
      return failAt("Syntax error in number", start);
    }
    return integer(result, start, magnitude, tooLarge, negative);
  }

  // An integer that fits in 31 bits is an int, a larger one an int64; one beyond the int64
  // range keeps its value as a double rather than wrapping round.
  juce::Result integer(juce::var& result, Cursor start, std::uint64_t magnitude, bool tooLarge, bool negative)
  {
    const auto largest = static_cast<std::uint64_t>(std::numeric_limits<juce::int64>::max());
    const std::uint64_t limit = negative ? largest + 1 : largest;
    if (tooLarge || magnitude > limit) {
      const double large = std::strtod(juce::String(start, at).toRawUTF8(), nullptr);
      result = negative ? -large : large;
      return juce::Result::ok();
    }
    const auto signedValue = negative ? static_cast<juce::int64>(0 - magnitude) : static_cast<juce::int64>(magnitude);
    if ((magnitude >> 31) != 0)
      result = signedValue;
    else
      result = static_cast<int>(signedValue);
    return juce::Result::ok();
  }

  juce::Result member(juce::DynamicObject& object, Cursor& found)
  {
    juce::var name;
    const juce::Result named = string('"', name);
    if (named.failed())
      return named;
    if (name.toString().isEmpty())
      return failAt("Expected object member declaration, but found", found);
    skipBlanks();
    found = at;
    if (at.getAndAdvance() != ':')
      return failAt("Expected ':', but found", found);
    juce::var memberValue;
    const juce::Result valued = value(memberValue);
    if (valued.failed())
      return valued;
    if (++members > maxMembers)
      return fail("Too many object members");
    object.setProperty(juce::Identifier(name.toString()), memberValue);
    return juce::Result::ok();
  }

  // Counts one level of nesting while it lives.
  struct Level {
    explicit Level(int& depth) : depth(depth) { ++depth; }
    ~Level() { --depth; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    int& depth;
  };

  juce::Result object(juce::var& result)
  {
    const Level level(depth);
    if (depth > maxDepth)
      return fail("Values are nested too deeply");
    auto* object = new juce::DynamicObject();
    result = object;
    for (;;) {
      skipBlanks();
      Cursor found = at;
      const juce::juce_wchar c = at.getAndAdvance();
      if (c == '}')
        return juce::Result::ok();
      if (c == 0)
        return fail("Unexpected end-of-input in object declaration");
      if (c != '"')
        return failAt("Expected object member declaration, but found", found);
      const juce::Result added = member(*object, found);
      if (added.failed())
        return added;
      skipBlanks();
      found = at;
      const juce::juce_wchar next = at.getAndAdvance();
      if (next == '}')
        return juce::Result::ok();
      if (next != ',')
        return failAt("Expected object member declaration, but found", found);
    }
  }

  juce::Result array(juce::var& result)
  {
    const Level level(depth);
    if (depth > maxDepth)
      return fail("Values are nested too deeply");
    result = juce::Array<juce::var>();
    juce::Array<juce::var>& elements = *result.getArray();
    for (;;) {
      skipBlanks();
      Cursor found = at;
      const juce::juce_wchar c = at.getAndAdvance();
      if (c == ']')
        return juce::Result::ok();
      if (c == 0)
        return fail("Unexpected end-of-input in array declaration");
      at = found;
      juce::var element;
      const juce::Result read = value(element);
      if (read.failed())
        return read;
      elements.add(element);
      skipBlanks();
      found = at;
      const juce::juce_wchar next = at.getAndAdvance();
      if (next == ']')
        return juce::Result::ok();
      if (next != ',')
        return failAt("Expected object array item, but found", found);
    }
  }

  Cursor at;
  int depth = 0;
  int members = 0;
};

}  // namespace

juce::Result parseJson(const juce::String& text, juce::var& result)
{
  return JsonReader(text.getCharPointer()).document(result);
}

}  // namespace brevlan
